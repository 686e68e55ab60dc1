// RTF reader: any bytes parsed with every event assigned (Unicode on or off, hidden text
// skipped or kept; pictures, embedded objects, linked pictures the application supplies,
// fields, lists and notes included; the application's own character keywords taken), the events
// checked for what the reader promises: no group state leaks out of a read, table starts never
// outnumber the levels a paragraph can hold, and a stream that hands over a byte at a time is
// read as one read whole. Then the bytes are read into a document (tables,
// lists, notes, pictures and fields; styles added, with runs joined as read, or matched), or into a
// root document with style templates (the style sheet read into them), or inserted into it (the
// sheet merged, as an editor's paste does); a failed read keeps what it placed and never loses what
// the document held. Pictures go through the application's own items in one way. Linked pictures
// are looked for in a folder that does not exist, so that no run reads files.
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzTarget.h"

#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/Classes.h"

#include <cstdlib>
#include <string>

namespace {

// The application's own character field: a number, which groups share until one changes it.
struct TFuzzMark : vizivodu::TVDRTFCharExtra {
    int32_t Value = 0;
    std::unique_ptr<vizivodu::TVDRTFCharExtra> Clone() const override {
        return std::make_unique<TFuzzMark>(*this);
    }
    bool Equals(const vizivodu::TVDRTFCharExtra &other) const override {
        return Value == static_cast<const TFuzzMark &>(other).Value;
    }
};

// The application's own character keywords: every unknown one starting with x sets the size,
// and one starting with xm the application's own mark.
struct TFuzzKeywordParser : vizivodu::TVDRTFCharKeywordParser {
    bool CanParseKeyword(const vizivodu::TVDRTFCharProperties &,
                         const vizivodu::TVDAnsiString &keyword) override {
        return !keyword.empty() && keyword[0] == 'x';
    }
    void ParseKeyword(vizivodu::TVDRTFCharProperties &props, const vizivodu::TVDAnsiString &keyword,
                      int32_t param, bool) override {
        if (keyword.size() > 1 && keyword[1] == 'm') {
            static_cast<TFuzzMark &>(props.FExtra.ForChange(TFuzzMark())).Value = param;
            return;
        }
        props.FSizeDouble = param;
    }
};

// A stream that hands over one byte per read: the parser's buffer then holds one byte, so that
// every byte goes the slow way, which what the parser takes from a full buffer at once must
// match.
class TTrickleStream : public rtl::TMemoryStream {
public:
    int32_t Read(void *buffer, int32_t count) override {
        return TMemoryStream::Read(buffer, count > 0 ? 1 : count);
    }
};

// The text, table, note and header or footer events, the code and where the read stopped.
std::string ReadOnce(wbfuzz::TInput input, bool unicode, bool skipHidden, bool trickle) {
    using namespace vizivodu;
    std::string log;
    TVDRTFReader reader;
    TFuzzKeywordParser keywordParser;
    if (unicode) {
        reader.CharKeywordParser = &keywordParser;
    }
    reader.SkipHiddenText = skipHidden;
    reader.TabAsSeparateChar = unicode;
    int32_t open = 0;
    reader.OnNewText = [&log](TVDRTFReader &, const TVDAnsiString &t, TVDRTFPosition p) {
        log.append("T").append(std::to_string(p)).append(t).push_back('|');
    };
    if (unicode) {
        reader.OnNewUnicodeText = [&log](TVDRTFReader &, const TVDUnicodeString &t,
                                         TVDRTFPosition p) {
            log.append("U").append(std::to_string(p));
            for (char16_t c : t) {
                log.append(std::to_string(int(c))).push_back(',');
            }
            log.push_back('|');
        };
    }
    reader.OnTable = [&open, &log](TVDRTFReader &, TVDRTFTableEventKind k, bool &) {
        log.append("t").append(std::to_string(k)).push_back('|');
        if (k == vdf_tbl_TableStart) {
            ++open;
        } else if (k == vdf_tbl_TableEnd || k == vdf_tbl_TableForcedEnd) {
            --open;
        }
        if (open > TVDRTFReader::MaxTableNesting * 2 || open < -TVDRTFReader::MaxTableNesting) {
            std::abort();
        }
    };
    reader.OnHeaderFooter = [&log](TVDRTFReader &, TVDRTFHeaderFooterType t, bool starting,
                                   bool &supported) {
        log.append("h").append(std::to_string(t)).append(starting ? "+|" : "-|");
        supported = true;
    };
    reader.OnNote = [&log](TVDRTFReader &, TVDRTFNoteEventType t, TVDRTFPosition p) {
        log.append("n").append(std::to_string(t)).append(std::to_string(p)).push_back('|');
    };
    reader.OnStyleSheet = [](TVDRTFReader &) {};
    reader.OnBookmarkStart = [](TVDRTFReader &, const rtl::UnicodeString &) {};
    reader.OnRequiredPageBreak = [](TVDRTFReader &) {};
    reader.OnUpdateMarker = [](TVDRTFReader &) {};
    reader.OnNewPicture = [](TVDRTFReader &, TVDRTFPicture *, std::unique_ptr<gfx::TGraphic> &g,
                             TVDRTFPosition, const rtl::UnicodeString &, bool &inserted) {
        g.reset();
        inserted = true;
    };
    // Embedded objects: taken or not by their data's length, so that both results are read.
    reader.OnNewObject = [](TVDRTFReader &, TVDRTFObject &o, TVDRTFPosition, bool &inserted) {
        inserted = o.FData.size() % 2 == 0;
    };
    reader.OnNewSeq = [](TVDRTFReader &, TVDRTFPosition, const TVDUnicodeString &, TVDRTFSeqType,
                         bool, int32_t) {};
    reader.OnNewPageNumber = [](TVDRTFReader &, TVDRTFPosition, TVDRTFPageNumberType) {};
    reader.OnNewPageCount = [](TVDRTFReader &, TVDRTFPosition, TVDRTFPageNumberType) {};
    // The application's linked pictures: none, an empty one, or one it calls invalid, by the
    // location's length.
    reader.OnImportPicture = [](TVDRTFReader &, const rtl::UnicodeString &location,
                                std::unique_ptr<gfx::TGraphic> &g, bool &invalid) {
        invalid = location.size() % 2 == 0;
        if (location.size() % 3 != 0) {
            auto bitmap = std::make_unique<gfx::TBitmap>();
            bitmap->SetSize(location.size() % 5 == 0 ? 0 : 2, 2);
            g = std::move(bitmap);
        }
    };
    rtl::TMemoryStream whole;
    TTrickleStream trickling;
    rtl::TMemoryStream &stream = trickle ? trickling : whole;
    stream.Write(input.data(), int32_t(input.size()));
    stream.SetPosition(0);
    const TVDRTFErrorCode code = reader.ReadFromStream(stream);
    if (code > rtf_ec_Aborted) {
        std::abort();
    }
    return log + "code " + std::to_string(code) + " at " + std::to_string(reader.GetStopOffset());
}

// A bare document, or a root document that uses style templates.
class TReadDocument : public wbfuzz::TFuzzDocument {
public:
    TReadDocument(vizivodu::TVDStyle *style, bool templates)
        : wbfuzz::TFuzzDocument(style), FTemplates(templates) {}
    bool UseStyleTemplates() override {
        return FTemplates || wbfuzz::TFuzzDocument::UseStyleTemplates();
    }
    vizivodu::TVDFlags GetFlags() override {
        return FTemplates ? vizivodu::TVDFlags{vizivodu::vdflRoot}
                          : wbfuzz::TFuzzDocument::GetFlags();
    }
    vizivodu::TVDStyleTemplateInsertMode StyleTemplateInsertMode() override {
        return FTemplates ? Mode : wbfuzz::TFuzzDocument::StyleTemplateInsertMode();
    }
    // No item action is heard, so that a plain read may join runs as a document's load does.
    bool IsAssignedItemAction() override { return false; }
    vizivodu::TVDStyleTemplateInsertMode Mode = vizivodu::vdstimUseTargetFormatting;

private:
    bool FTemplates;
};

enum class TTarget { Plain, Templates, TemplatesInsert };

void ReadIntoDocument(wbfuzz::TInput input, bool addStyles, TTarget target) {
    using namespace vizivodu;
    TVDStyle style(nullptr);
    TReadDocument doc(&style, target != TTarget::Plain);
    TVDRTFReaderProperties props;
    props.SetTextStyleMode(addStyles ? vdrsAddIfNeeded : vdrsUseClosest);
    props.SetParaStyleMode(props.GetTextStyleMode());
    props.ExplicitTableWidth = addStyles;
    props.SetUseSingleCellPadding(addStyles);
    props.BasePath = u"/nonexistent-rtf-fuzz/";
    // Runs joined as they are read, as a document's load reads, in one of the plain ways and
    // into style templates.
    props.JoinRunsAsRead = (target == TTarget::Plain && addStyles) || target == TTarget::Templates;
    if (!addStyles) {
        // The application's picture items: a hot picture in a hyperlink, none for a picture
        // that did not decode, every file name kept.
        props.SetStoreImagesFileNames(true);
        props.OnCustomImageItem = [](TCustomVDData &vdData, std::unique_ptr<gfx::TGraphic> &graphic,
                                     bool hypertext, std::unique_ptr<TCustomVDItemInfo> &item,
                                     TVDRTFPicture *, const rtl::UnicodeString &,
                                     TVDRawByteString &name) {
            if (!graphic) {
                return;
            }
            auto picture =
                CreateItemForStyleNo(hypertext ? StyleNoHotPicture : StyleNoPicture, &vdData);
            static_cast<TVDGraphicItemInfo &>(*picture).SetImage(std::move(graphic), &vdData);
            item = std::move(picture);
            name = "picture";
        };
    }
    int32_t before = 0;
    if (target == TTarget::TemplatesInsert) {
        TVDStyleTemplate &h = style.GetStyleTemplates().Add();
        h.SetName(u"heading 1");
        h.ValidTextProperties = TVDFontInfoProperties{vdfiColor};
        doc.Mode = input.size() / 4 % 2 ? vdstimUseSourceFormatting : vdstimUseTargetFormatting;
        doc.AddNLATag("x", 0, 0, {});
        before = doc.ItemCount();
    }
    rtl::TMemoryStream stream;
    stream.Write(input.data(), int32_t(input.size()));
    stream.SetPosition(0);
    // An insertion goes before or after the item already there.
    int32_t index = int32_t(input.size() / 8 % 2) * before;
    const TVDRTFErrorCode code = target == TTarget::TemplatesInsert
                                     ? props.InsertFromStreamEd(stream, doc, index)
                                     : props.ReadFromStream(stream, doc, false);
    if (code != rtf_ec_OK && doc.ItemCount() < before) {
        std::abort();
    }
    // A whole document's load ends merging its items and taking away the text styles left
    // unused, renumbering every item's.
    if (target != TTarget::TemplatesInsert && doc.ItemCount() > 0) {
        doc.MassSimpleConcateAll();
        props.DropTextStylesLeftUnused(doc);
    }
}

void ReadOneWay(wbfuzz::TInput input, size_t way) {
    const bool unicode = way % 2 == 0, skipHidden = way < 2;
    if (ReadOnce(input, unicode, skipHidden, false) != ReadOnce(input, unicode, skipHidden, true)) {
        std::abort();
    }
    if (input.size() > (1u << 20)) {
        return;
    }
    vizivodu::InitializeLibrary();
    switch (way) {
    case 0:
        ReadIntoDocument(input, true, TTarget::Plain);
        break;
    case 1:
        ReadIntoDocument(input, false, TTarget::Plain);
        break;
    case 2:
        ReadIntoDocument(input, true, TTarget::Templates);
        break;
    default:
        ReadIntoDocument(input, true, TTarget::TemplatesInsert);
        break;
    }
}

} // namespace

// While fuzzing, one way of reading an input, chosen by its length: every way is reached as the
// fuzzer grows and cuts inputs, and an input costs one parse and one document read instead of
// six. Seeds replay every way.
void wbfuzz::FuzzOne(TInput input) {
    wbfuzz::LimitDecodedSizes();
    constexpr size_t ways = 4;
    for (size_t way = 0; way < ways; ++way) {
        if (Replaying() || way == input.size() % ways) {
            ReadOneWay(input, way);
        }
    }
}
