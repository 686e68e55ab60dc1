// What the round-trip check reads in the XML we write (see RoundTripMarkup.h), through Qt's
// XML stream reader, which refuses what is not well formed as an XML parser must.
#include "tests/vizivodu/formats/RoundTripMarkup.h"

#include <QXmlStreamReader>

namespace vizivodu::test {

namespace {

// Walks XML with a pull reader and collects internal links, anchors and notes into one
// TRoundTripMarkup, in the order their start tags come. The HTML and DOCX readers each run their
// own loop over start elements; HTML hands its "a" elements to a helper that also reads the text
// of note links. Both loops stop at the end or at the first error, and only then is the fault
// recorded, so what was gathered before an error stays in the result.
std::string Utf8(QStringView s) {
    return s.toString().toStdString();
}

void Finish(QXmlStreamReader &reader, TRoundTripMarkup &out) {
    if (reader.hasError()) {
        out.Fault = Utf8(reader.errorString()) + " at line " + std::to_string(reader.lineNumber()) +
                    ", column " + std::to_string(reader.columnNumber());
    }
}

// The note a link of a note's number leads to: "footnote" or "endnote", else "".
std::string NoteKind(const std::string &target) {
    // The rfind at position 0 is a prefix test: "_footnote3" gives "footnote", while "x_footnote3"
    // gives "".
    for (const char *kind : {"footnote", "endnote"}) {
        if (target.rfind(std::string("_") + kind, 0) == 0) {
            return kind;
        }
    }
    return {};
}

void HTMLLink(QXmlStreamReader &reader, TRoundTripMarkup &out) {
    const QXmlStreamAttributes a = reader.attributes();
    // A link's fragment is percent-decoded before it is looked for among the anchors.
    const std::string href =
        QByteArray::fromPercentEncoding(a.value("href").toUtf8()).toStdString();
    if (a.hasAttribute("name")) {
        out.Anchors.push_back(Utf8(a.value("name")));
    }
    // A missing href reads as empty, so a bare named anchor ends here, as does a link to another
    // document.
    if (href.empty() || href[0] != '#') {
        return;
    }
    out.Links.push_back(href.substr(1));
    const std::string kind = NoteKind(href.substr(1));
    if (!kind.empty()) {
        // Must come last: reading the text moves the reader on to the link's end tag. Text inside
        // child elements counts, so a superscript 3 still gives "footnote 3".
        out.Notes.push_back(kind + " " +
                            Utf8(reader.readElementText(QXmlStreamReader::IncludeChildElements)));
    }
}

} // namespace

TRoundTripMarkup ReadRoundTripHTML(const std::string &xhtml) {
    TRoundTripMarkup out;
    // The bytes are not copied, so the string must outlive the reader.
    QXmlStreamReader reader(QByteArray::fromRawData(xhtml.data(), qsizetype(xhtml.size())));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (reader.attributes().hasAttribute("id")) {
            out.Anchors.push_back(Utf8(reader.attributes().value("id")));
        }
        if (reader.name() == u"a") {
            HTMLLink(reader, out);
        }
    }
    Finish(reader, out);
    return out;
}

TRoundTripMarkup ReadRoundTripDocX(const std::string &part) {
    TRoundTripMarkup out;
    QXmlStreamReader reader(QByteArray::fromRawData(part.data(), qsizetype(part.size())));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        // Compared with its prefix, so elements match only where the part writes them with "w:".
        const QStringView name = reader.qualifiedName();
        const QXmlStreamAttributes a = reader.attributes();
        // A hyperlink without w:anchor is not internal and is passed over.
        if (name == u"w:hyperlink" && a.hasAttribute("w:anchor")) {
            out.Links.push_back(Utf8(a.value("w:anchor")));
        } else if (name == u"w:bookmarkStart") {
            out.Anchors.push_back(Utf8(a.value("w:name")));
        } else if (name == u"w:footnoteReference") {
            out.Notes.push_back("footnote " + Utf8(a.value("w:id")));
        } else if (name == u"w:endnoteReference") {
            out.Notes.push_back("endnote " + Utf8(a.value("w:id")));
        } else if (name == u"w:footnote" || name == u"w:endnote") {
            out.Notes.push_back("note " + Utf8(a.value("w:id")));
        }
    }
    Finish(reader, out);
    return out;
}

} // namespace vizivodu::test
