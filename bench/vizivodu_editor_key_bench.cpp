// Keystroke to painted screen in the editor control: a typed character or a Backspace sent as
// Qt key events to a shown TViziVoduEdit, then the event loop run once, which paints the area
// the key invalidated (and runs what the control posted), at the top, the middle and the end of a
// 50,000-paragraph document, also with a table after its second paragraph (a document with tables
// or controls moves them after each edit); beside it QTextEdit doing the same in the same run.
// Goal: under 1 ms a key at every position.
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kParagraphs = 50000;

std::u16string Paragraph(int32_t i) {
    static const std::u16string words[] = {u"синусовый", u"ритм",  u"блокада", u"ножки",
                                           u"пучка",     u"Гиса",  u"зубец",   u"комплекс",
                                           u"интервал",  u"норма", u"rhythm",  u"sinus"};
    std::u16string p;
    for (int32_t w = 0; w < 6 + i % 5; ++w) {
        p += words[(i + w * 3) % 12];
        p += u' ';
    }
    return p;
}

// Position 0 top, 1 middle, 2 end: the paragraph the caret is put in.
int32_t ParagraphAt(int64_t position) {
    return position == 0 ? 0 : position == 1 ? kParagraphs / 2 : kParagraphs - 1;
}

struct TEditorBench {
    ui::TForm Form{nullptr};
    vizivodu::TVDStyle Style{nullptr};
    vizivodu::TViziVoduEdit *Editor;

    explicit TEditorBench(bool withTable) {
        Form.SetClientWidth(800);
        Form.SetClientHeight(600);
        Editor = new vizivodu::TViziVoduEdit(&Form);
        Editor->SetStyle(&Style);
        Editor->SetBounds(0, 0, 800, 600);
        Editor->SetParent(&Form);
        vizivodu::TVDEditVDData &doc = Editor->GetEditVDData();
        doc.Clear();
        for (int32_t i = 0; i < kParagraphs; ++i) {
            doc.AddNL(Paragraph(i), 0, 0);
            if (i == 1 && withTable) {
                doc.AddItem(u"", vizivodu::TVDTableItemInfo::CreateEx(3, 3, &doc));
            }
        }
        Editor->Format();
        Form.Show();
        Editor->SetFocus();
        ui::Application->ProcessMessages();
    }
    void PlaceCaret(int32_t paragraph) {
        vizivodu::TVDEditVDData &doc = Editor->GetEditVDData();
        doc.Deselect(nullptr, false);
        doc.SetCaretToItem(paragraph, 4);
        doc.ChangeCaret(false, true, false, false);
        // The caret's line in the middle of the window, as while reading and typing.
        Editor->ScrollTo(std::max(0, doc.GetTransformedDItemTop(doc.CaretDrawItemNo) - 300));
        Editor->Repaint();
        ui::Application->ProcessMessages();
    }
};

// Made once and never destroyed: a widget freed at exit, after the application's teardown,
// crashes in Qt.
TEditorBench &Editor(bool withTable = false) {
    static auto *plain = new TEditorBench(false);
    if (!withTable) {
        return *plain;
    }
    static auto *table = new TEditorBench(true);
    return *table;
}

// One key an iteration: a character, then a Backspace that removes it, so the document stays.
void BM_EditorKeyToScreen(benchmark::State &state) {
    TEditorBench &b = Editor(state.range(1) != 0);
    b.PlaceCaret(ParagraphAt(state.range(0)));
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            b.Editor->KeyPressForTesting(ui::VK_BACK);
        } else {
            b.Editor->TypeTextForTesting(u"ж");
        }
        typed = !typed;
        ui::Application->ProcessMessages();
    }
    if (typed) {
        b.Editor->KeyPressForTesting(ui::VK_BACK);
    }
    b.Editor->ClearUndo();
}

struct TQtEditBench {
    QTextEdit Edit;
    TQtEditBench() {
        Editor(); // the platform's application and fonts first
        Edit.resize(800, 600);
        QTextCursor c(Edit.document());
        for (int32_t i = 0; i < kParagraphs; ++i) {
            if (i > 0) {
                c.insertBlock();
            }
            const std::u16string p = Paragraph(i);
            c.insertText(QString::fromUtf16(p.data(), qsizetype(p.size())));
        }
        Edit.show();
        Edit.setFocus();
        QApplication::processEvents();
    }
    void PlaceCaret(int32_t paragraph) {
        QTextCursor c(Edit.document()->findBlockByNumber(paragraph));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        Edit.setTextCursor(c);
        Edit.ensureCursorVisible();
        Edit.viewport()->repaint();
        QApplication::processEvents();
    }
    void Key(int key, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&Edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&Edit, &release);
    }
};

TQtEditBench &QtEditor() {
    static auto *bench = new TQtEditBench;
    return *bench;
}

void BM_QTextEditKeyToScreen(benchmark::State &state) {
    TQtEditBench &b = QtEditor();
    b.PlaceCaret(ParagraphAt(state.range(0)));
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            b.Key(Qt::Key_Backspace, QString());
        } else {
            b.Key(0x0416, QString(QChar(0x0436)));
        }
        typed = !typed;
        QApplication::processEvents();
    }
    if (typed) {
        b.Key(Qt::Key_Backspace, QString());
    }
}

} // namespace

BENCHMARK(BM_EditorKeyToScreen)
    ->ArgNames({"top0_mid1_end2", "table"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTextEditKeyToScreen)
    ->ArgName("top0_mid1_end2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond);
