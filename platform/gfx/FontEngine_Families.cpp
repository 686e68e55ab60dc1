// Which family names fontconfig tells apart, so that a face is matched once per name that can
// differ, not once per name asked for: a document of 100,000 distinct font names (each match
// costs fontconfig some 0.1 ms) took half a minute to lay out.
#include "platform/gfx/FontEngine_p.h"

#include <fontconfig/fontconfig.h>

#include <fstream>
#include <sstream>
#include <unordered_set>

namespace gfx {

namespace {

// fontconfig compares family names without regard to ASCII case and blanks, in its
// configuration's tests and in matching. Empty for a name with other than printable ASCII or
// with XML's markup characters: such names are matched under their own name.
std::string NormalFamily(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F || c == '&' || c == '<' || c == '>') {
            return {};
        }
        if (c != ' ') {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return out;
}

struct TFamilyTables {
    // False when the configuration compares family names other than for equality (a
    // "contains" test): every name is then matched under its own name.
    bool Usable = true;
    std::unordered_set<std::string> Installed;
    // Every text the configuration's files hold as a string or a family: a superset of the
    // names its tests and aliases compare with (without regard to case and blanks, as matching
    // compares).
    std::unordered_set<std::string> Configured;
};

void AddInstalled(TFamilyTables &tables) {
    FcPattern *all = FcPatternCreate();
    FcObjectSet *family = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, all, family);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *name = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &name) == FcResultMatch;
             ++k) {
            tables.Installed.insert(NormalFamily(reinterpret_cast<const char *>(name)));
        }
    }
    if (fonts) {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(family);
    FcPatternDestroy(all);
}

void AddTexts(TFamilyTables &tables, const std::string &xml, std::string_view open,
              std::string_view close) {
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
        at += open.size();
        const size_t end = xml.find(close, at);
        if (end == std::string::npos) {
            return;
        }
        tables.Configured.insert(NormalFamily(std::string_view(xml).substr(at, end - at)));
    }
}

void AddConfigured(TFamilyTables &tables) {
    FcStrList *files = FcConfigGetConfigFiles(nullptr);
    while (FcChar8 *file = FcStrListNext(files)) {
        std::ifstream in(reinterpret_cast<const char *>(file), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string xml = text.str();
        for (const char *test :
             {"\"contains\"", "'contains'", "\"not_contains\"", "'not_contains'"}) {
            tables.Usable = tables.Usable && xml.find(test) == std::string::npos;
        }
        AddTexts(tables, xml, "<string>", "</string>");
        AddTexts(tables, xml, "<family>", "</family>");
    }
    FcStrListDone(files);
}

const TFamilyTables &Tables() {
    static const TFamilyTables tables = [] {
        TFamilyTables t;
        AddInstalled(t);
        AddConfigured(t);
        return t;
    }();
    return tables;
}

} // namespace

TFamilyClass ClassifyFamily(const std::string &name, std::string &normal) {
    normal = NormalFamily(name);
    const TFamilyTables &tables = Tables();
    if (!tables.Usable || normal.empty()) {
        return TFamilyClass::Own;
    }
    return tables.Installed.contains(normal) || tables.Configured.contains(normal)
               ? TFamilyClass::Named
               : TFamilyClass::Unknown;
}

} // namespace gfx
