// The document the export benchmarks write: Russian paragraphs in 10 styles with a 3 x 3 table
// after every 20, built once as our document and once as Qt's, with the same text.
#pragma once

#include "bench/BenchDocument.h"
#include "bench/RussianText.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <memory>
#include <string>
#include <vector>

namespace wbbench {

// Generates one body of text and lays it out through two document libraries, so that their exports
// can be compared on equal content. Both builders take paragraphs and cell texts from the same two
// helpers and place tables by the same index test, so a change of layout has to be made in both.
// Ours appends to a document the caller owns, whose sheet needs at least kExportStyles text
// styles; Qt's returns a new document to the caller.
inline constexpr int kExportStyles = 10;
inline constexpr int kExportTableEvery = 20;

inline std::vector<std::u16string> ExportParagraphs(int32_t count) {
    return RussianSentences(count,
                            {u"электрокардиограмма", u"ритм", u"синусовый", u"блокада", u"ножки",
                             u"пучка", u"отведение", u"зубец", u"комплекс", u"чувствительность",
                             u"специфичность", u"программа", u"отчет", u"код"});
}

// The digit is a single character counted row by row, from 1 at (0, 0) to 9 at (2, 2), so the
// formula fits a 3 x 3 table and no larger one.
inline std::u16string ExportCellText(int32_t r, int32_t c) {
    return u"ячейка " + std::u16string(1, char16_t(u'1' + r * 3 + c));
}

// Our document: paragraph i in text style i % kExportStyles.
inline void FillExportDocument(TBenchDocument &doc, int32_t count) {
    const std::vector<std::u16string> paragraphs = ExportParagraphs(count);
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        doc.AddNL(paragraphs[i], static_cast<int32_t>(i % kExportStyles), 0);
        // True for all but the last paragraph of each twenty: tables follow i = 19, 39, 59, and a
        // count below 20 gives none.
        if (i % kExportTableEvery != kExportTableEvery - 1) {
            continue;
        }
        auto table = vizivodu::TVDTableItemInfo::CreateEx(3, 3, &doc);
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                vizivodu::TVDTableCellData &cell = *table->GetCells(r, c);
                cell.Clear();
                cell.AddNL(ExportCellText(r, c), 0, 0);
            }
        }
        doc.AddItem(u"", std::move(table));
    }
}

// Qt's document of the same text, with the fonts and sizes of TBenchSheet's styles.
inline std::unique_ptr<QTextDocument> ExportQtDocument(int32_t count) {
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    const char *fonts[] = {"Arial", "Times New Roman", "Courier New", "Tahoma"};
    int i = 0;
    for (const std::u16string &p : ExportParagraphs(count)) {
        // A new QTextDocument already has one empty block, which takes the first paragraph.
        if (i > 0) {
            cursor.insertBlock();
        }
        QTextCharFormat format;
        format.setFontFamilies({QString::fromLatin1(fonts[i % 4])});
        // Sizes run from 8 to 17 points and start over every ten paragraphs.
        format.setFontPointSize(8 + i % kExportStyles);
        cursor.insertText(QString::fromUtf16(p.data(), qsizetype(p.size())), format);
        if (i % kExportTableEvery == kExportTableEvery - 1) {
            QTextTable *table = cursor.insertTable(3, 3);
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    const std::u16string text = ExportCellText(r, c);
                    table->cellAt(r, c).firstCursorPosition().insertText(
                        QString::fromUtf16(text.data(), qsizetype(text.size())));
                }
            }
            // insertTable leaves the cursor in the first cell; without this move the following
            // paragraphs would go inside the table.
            cursor.movePosition(QTextCursor::End);
        }
        ++i;
    }
    return doc;
}

} // namespace wbbench
