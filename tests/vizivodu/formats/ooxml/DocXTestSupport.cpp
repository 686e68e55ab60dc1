// The DOCX tests' helpers: packages in memory, a small reader of our archives, and the words of
// a document.
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"

#include "vizivodu/formats/ooxml/VDDocXPackage.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/rtl/Classes.h"

#include "tests/support/DocXSchemaOrder.h"

#include <functional>
#include <sstream>

namespace vizivodu::test {

std::string SaveDocXBytes(TCustomVDData &doc, bool *ok) {
    rtl::TMemoryStream stream;
    TVDDocXPackageSource source;
    source.Data = &doc;
    const bool saved = SaveDocXPackage(stream, source);
    if (ok) {
        *ok = saved;
    }
    const auto *p = reinterpret_cast<const char *>(stream.GetMemory());
    std::string bytes = p ? std::string(p, size_t(stream.GetSize())) : std::string();
    if (saved) {
        UnpackEntries(bytes);
    }
    return bytes;
}

std::vector<std::pair<std::string, std::string>> UnpackEntries(const std::string &zip) {
    std::vector<std::pair<std::string, std::string>> entries = wbtest::UnzipEntries(zip);
    // Every package a test looks into is held against the schema's element order; a package
    // that SaveDocXBytes checked already is not checked twice.
    static size_t lastChecked = 0;
    const size_t hash = std::hash<std::string>()(zip);
    if (hash != lastChecked) {
        wbtest::ExpectWordprocessingOrder(entries, "DOCX");
        lastChecked = hash;
    }
    return entries;
}

std::string EntryText(const std::vector<std::pair<std::string, std::string>> &entries,
                      const std::string &name) {
    for (const auto &[entryName, text] : entries) {
        if (entryName == name) {
            return text;
        }
    }
    return {};
}

std::vector<std::string> SplitWords(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

namespace {

void CollectText(TCustomVDData &doc, std::string &text) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        // Runs of one line join; pictures and other items add no text, tabs a blank.
        if (!item->GetSameAsPrev() || item->GetBR() || item->StyleNo == StyleNoTab) {
            text += " ";
        }
        if (item->IsText()) {
            text += rtl::Utf16ToUtf8(doc.GetItemText(i));
            continue;
        }
        auto *table = dynamic_cast<TVDTableItemInfo *>(item);
        if (table) {
            text += " ";
        }
        for (int32_t r = 0; table && r < table->GetRowCount(); ++r) {
            for (int32_t c = 0; c < table->GetColCount(); ++c) {
                if (TVDTableCellData *cell = table->GetCells(r, c)) {
                    CollectText(*cell, text);
                }
            }
        }
    }
}

} // namespace

std::vector<std::string> DocumentWords(TCustomVDData &doc) {
    std::string text;
    CollectText(doc, text);
    return SplitWords(text);
}

} // namespace vizivodu::test
