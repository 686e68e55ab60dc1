// File dialogs: the class library's filter strings, masks, Execute through the handler, and
// the native dialog's language.
#include "platform/ui/DialogHandler.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

using namespace ui;

// Text between bars is read in pairs, a description and then its masks; a semicolon separates
// masks, and the blank after it is dropped, so "*.txt; *.log" gives "*.txt" and "*.log".
TEST(FileDialogs, FilterSplitsIntoDescriptionsAndMasks) {
    const auto f = ParseFilter(rtl::U("Текстовые файлы|*.txt; *.log|Все файлы|*.*"));
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].Description, rtl::U("Текстовые файлы"));
    EXPECT_EQ(f[0].Masks, (std::vector<rtl::UnicodeString>{u"*.txt", u"*.log"}));
    EXPECT_EQ(f[1].Masks, (std::vector<rtl::UnicodeString>{u"*.*"}));
    // Without a bar there is no mask to pair with the description, so no entry is made at all,
    // just as for an empty string.
    EXPECT_EQ(ParseFilter(u"Only a description").size(), 0u);
    EXPECT_EQ(ParseFilter(u"").size(), 0u);
}

TEST(FileDialogs, MasksMatchNamesIgnoringCase) {
    struct Case {
        const char16_t *name, *mask;
        bool match;
    };
    // A mask has to cover the whole name, so neither a prefix nor a suffix around "Result.txt"
    // passes. "*.*" also takes a name without a dot, as on Windows, and "?" needs exactly one
    // character: "ab" fits "a?" but "a" does not.
    for (const Case &k :
         {Case{u"Result.txt", u"Result.txt", true}, Case{u"RESULT.TXT", u"Result.txt", true},
          Case{u"Result.txt.bak", u"Result.txt", false},
          Case{u"MyResult.txt", u"Result.txt", false}, Case{u"a.txt", u"*.txt", true},
          Case{u"a.text", u"*.txt", false}, Case{u"noext", u"*.*", true}, Case{u"ab", u"a?", true},
          Case{u"a", u"a?", false}}) {
        EXPECT_EQ(MatchesMask(k.name, k.mask), k.match) << rtl::Utf16ToUtf8(k.name);
    }
}

TEST(FileDialogs, ExecuteThroughTheHandlerAppliesDefaultExtAndFileMustExist) {
    const wbtest::TTempFolder dir;
    const auto existing = dir / "Result.txt";
    wbtest::WriteFileBytes(existing, "x");
    rtl::UnicodeString answer;
    // The handler answers in place of a window. It captures answer by reference, so each
    // assignment before an Execute decides what the next run picks, and an empty answer plays the
    // user cancelling.
    TDialogHandlerScope scope{{nullptr, nullptr, [&](TFileDialog &d) {
                                   d.SetFileName(answer);
                                   d.SetFilterIndex(2);
                                   return !answer.empty();
                               }}};
    TOpenDialog open(nullptr);
    open.SetFilter(rtl::U("resFilter|Result.txt|Все файлы|*.*"));
    open.SetOption(ofFileMustExist, true);
    answer = rtl::Utf8ToUtf16(existing.string());
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.GetFileName(), answer);
    EXPECT_EQ(open.GetFilterIndex(), 2);
    answer = rtl::Utf8ToUtf16((dir / "missing.txt").string());
    // The handler returned true here, so the false comes from ofFileMustExist: the chosen path is
    // checked after the answer.
    EXPECT_FALSE(open.Execute());
    answer.clear();
    EXPECT_FALSE(open.Execute()); // cancelled

    TSaveDialog save(nullptr);
    save.SetDefaultExt(u"png");
    answer = rtl::Utf8ToUtf16((dir / "report").string());
    EXPECT_TRUE(save.Execute());
    // "report" has no extension, so ".png" is added to it. The file does not exist, which this
    // save dialog accepts.
    EXPECT_EQ(save.GetFileName(), answer + u".png");
}

TEST(FileDialogs, UntitledDialogsShowTheSystemsTitlesAndKnowTheirParentWhileRunning) {
    struct Seen {
        rtl::UnicodeString title;
        TWinControl *parent;
    };
    std::vector<Seen> seen;
    // Title and parent are recorded inside the handler because that is the only time the dialog is
    // running. Returning false cancels each run, and the return values of Execute are of no
    // interest here.
    TDialogHandlerScope scope{{nullptr, nullptr, [&](TFileDialog &d) {
                                   seen.push_back({d.GetShownTitle(), d.GetParentWnd()});
                                   return false;
                               }}};
    TForm owner(nullptr);
    TOpenDialog open(nullptr);
    TSaveDialog save(nullptr);
    open.Execute(&owner);
    save.Execute();
    save.SetTitle(rtl::U("Сохранить отчет"));
    save.Execute(&owner);
    // An assertion rather than an expectation, since the lines below index three entries.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].title, rtl::U("Открыть"));
    EXPECT_EQ(seen[0].parent, &owner);
    EXPECT_EQ(seen[1].title, rtl::U("Сохранить как"));
    EXPECT_EQ(seen[1].parent, nullptr);
    EXPECT_EQ(seen[2].title, rtl::U("Сохранить отчет"));
    EXPECT_EQ(seen[2].parent, &owner);
    EXPECT_EQ(open.GetParentWnd(), nullptr); // only borrowed while the dialog runs
}

namespace {

// The texts of the labels and buttons of the modal window open now, then closes it.
QStringList TextsOfTheOpenDialogThenClose() {
    QStringList texts;
    // This runs inside the dialog's own event loop, where the dialog is the active modal widget.
    // With none open the list stays empty, and the caller's checks for Russian words then fail.
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog) {
        return texts;
    }
    for (const QLabel *label : dialog->findChildren<QLabel *>()) {
        texts << label->text();
    }
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        texts << button->text();
    }
    // Closing ends the modal loop and lets the caller's Execute return false. The texts have to be
    // gathered before this.
    dialog->close();
    return texts;
}

} // namespace

TEST(FileDialogs, TheOpenAndSaveDialogsSpeakRussian) {
    for (const bool save : {false, true}) {
        std::unique_ptr<TFileDialog> dialog;
        if (save) {
            dialog = std::make_unique<TSaveDialog>(nullptr);
        } else {
            dialog = std::make_unique<TOpenDialog>(nullptr);
        }
        QStringList texts;
        // Execute blocks until the dialog closes, so the reader is queued beforehand; the zero
        // timer fires once the dialog's event loop runs. texts is declared outside because the
        // callback fills it during Execute.
        QTimer::singleShot(0, [&] { texts = TextsOfTheOpenDialogThenClose(); });
        EXPECT_FALSE(dialog->Execute());
        const QString all = texts.join(u'|');
        SCOPED_TRACE(all.toStdString());
        EXPECT_TRUE(all.contains(u"Отмена"_qs));
        EXPECT_TRUE(all.contains(save ? u"Сохранить"_qs : u"Открыть"_qs));
        EXPECT_FALSE(all.contains(u"Look in"_qs));
        EXPECT_FALSE(all.contains(u"File name"_qs));
        EXPECT_FALSE(all.contains(u"Cancel"_qs));
    }
}

namespace {

// A snapshot of what the view showed, copied out as plain values because the dialog and its models
// are not to be used after it closes.
struct TDetailView {
    QString FolderType;
    std::vector<int> Cut;             // columns narrower than their texts
    std::map<QString, QString> Sizes; // file name: its size as shown
    QStringList Dates;
};

// The open dialog's detail view once the folder is read, then closes the dialog.
TDetailView DetailViewOfTheOpenDialogThenClose(const QString &folder) {
    TDetailView seen;
    // The cast gives null if the modal window is not Qt's own file dialog, and the lookups below
    // then stay null too.
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    auto *tree = dialog ? dialog->findChild<QTreeView *>() : nullptr;
    auto *model = dialog ? dialog->findChild<QFileSystemModel *>() : nullptr;
    if (!tree || !model) {
        seen.FolderType = u"no detail view"_qs;
        return seen;
    }
    const QModelIndex root = model->index(folder);
    // The folder is read on the model's own thread; the bound only keeps a broken build from
    // hanging, and a loaded machine may leave that thread waiting for seconds.
    QElapsedTimer clock;
    clock.start();
    // Two rows are the sign that the folder has been read, so a test folder needs at least two
    // entries; with fewer the loop would run for the full 60 seconds. Processing events in the
    // loop lets the model take over what its thread has read.
    while (model->rowCount(root) < 2 && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCoreApplication::processEvents();
    // Only the test that creates this subfolder checks FolderType.
    seen.FolderType = model->type(model->index(folder + u"/Подпапка"_qs));
    // What the view shows: the dialog's own model in front of the file system's.
    const QAbstractItemModel *shown = tree->model();
    // An index is valid only with the model that made it, so the root comes from the view and not
    // from the file system model's index above.
    const QModelIndex shownRoot = tree->rootIndex();
    for (int row = 0; row < shown->rowCount(shownRoot); ++row) {
        // Column 0 is the name, 1 the size and 3 the date; 2, the type, is not collected here.
        seen.Sizes[shown->data(shown->index(row, 0, shownRoot)).toString()] =
            shown->data(shown->index(row, 1, shownRoot)).toString();
        seen.Dates << shown->data(shown->index(row, 3, shownRoot)).toString();
    }
    // The name column is left out of the width check, which starts at the size column.
    for (int column = 1; column < shown->columnCount(shownRoot); ++column) {
        for (int row = 0; row < shown->rowCount(shownRoot); ++row) {
            const QString text = shown->data(shown->index(row, column, shownRoot)).toString();
            // The bare text width in the view's font is compared, without cell margins. One text
            // that is too wide is enough, so the break records each column at most once.
            if (tree->columnWidth(column) < tree->fontMetrics().horizontalAdvance(text)) {
                seen.Cut.push_back(column);
                break;
            }
        }
    }
    // Rejecting the dialog makes the waiting Execute return false.
    dialog->reject();
    return seen;
}

} // namespace

// A folder's type reads "Папка" and no column of the detail view cuts its texts short.
TEST(FileDialogs, TheOpenDialogsDetailViewIsRussianAndShowsWholeTexts) {
    wbtest::TTempFolder folder;
    std::filesystem::create_directory(folder.Path() / "Подпапка");
    // Together with the subfolder this makes the two rows that the reader waits for.
    wbtest::WriteFileBytes(folder.Path() / "Result.txt", std::string(63, 'x'));
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(rtl::Utf8ToUtf16(folder.Path().string()));
    TDetailView seen;
    const QString path = QString::fromStdString(folder.Path().string());
    QTimer::singleShot(0, [&] { seen = DetailViewOfTheOpenDialogThenClose(path); });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(seen.FolderType.toStdString(), "Папка");
    EXPECT_EQ(seen.Cut, std::vector<int>{});
}

// The size column said "637 байты" for every number, the unit coming from the locale's data, and
// the dates had English month names.
TEST(FileDialogs, TheSizeColumnGivesTheBytesTheirRussianNounAndTheDatesTheirFormat) {
    wbtest::TTempFolder folder;
    // The sizes pick different noun forms: 1 gives "байт", 2 gives "байта", 637 ends in 7 and
    // gives "байт" again. 1536 is 1.5 times 1024 and moves to the next unit.
    const std::pair<const char *, size_t> files[] = {
        {"one.txt", 1}, {"two.txt", 2}, {"Result.txt", 637}, {"big.txt", 1536}};
    for (const auto &[name, size] : files) {
        wbtest::WriteFileBytes(folder.Path() / name, std::string(size, 'x'));
    }
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(rtl::Utf8ToUtf16(folder.Path().string()));
    TDetailView seen;
    // Fixes the decimal comma for "1,5 КБ", so the result does not depend on the machine's
    // settings; it has to stay alive while the dialog runs.
    const wbtest::TDecimalSeparatorScope settings{u','};
    const QString path = QString::fromStdString(folder.Path().string());
    QTimer::singleShot(0, [&] { seen = DetailViewOfTheOpenDialogThenClose(path); });
    EXPECT_FALSE(dialog.Execute());
    // Indexing a map with a missing name yields an empty string, so a file that was not listed
    // shows up as a failed comparison.
    EXPECT_EQ(seen.Sizes[u"one.txt"_qs], u"1 байт"_qs);
    EXPECT_EQ(seen.Sizes[u"two.txt"_qs], u"2 байта"_qs);
    EXPECT_EQ(seen.Sizes[u"Result.txt"_qs], u"637 байт"_qs);
    EXPECT_EQ(seen.Sizes[u"big.txt"_qs], u"1,5 КБ"_qs);
    // The dates in the format settings, without an English month name.
    ASSERT_EQ(seen.Dates.size(), 4);
    for (const QString &date : seen.Dates) {
        EXPECT_TRUE(QRegularExpression(u"^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"_qs)
                        .match(date)
                        .hasMatch())
            << date.toStdString();
    }
}

TEST(FileDialogs, FileSizesReadInRussianUnits) {
    const wbtest::TDecimalSeparatorScope settings{u','};
    // Endings 2 to 4 take "байта", but 11 takes "байт" like 0, 1 and 21. 1048575 is one byte short
    // of a megabyte: as kilobytes it would round to 1024,0, so it is shown as "1,0 МБ". Terabytes
    // are the largest unit, so 3 shifted by 50 is 3 times 1024 of them. The int64_t casts keep the
    // shifts from overflowing a 32-bit int.
    const std::pair<int64_t, const char16_t *> cases[] = {{0, u"0 байт"},
                                                          {1, u"1 байт"},
                                                          {3, u"3 байта"},
                                                          {11, u"11 байт"},
                                                          {21, u"21 байт"},
                                                          {22, u"22 байта"},
                                                          {1023, u"1023 байта"},
                                                          {1024, u"1,0 КБ"},
                                                          {1048575, u"1,0 МБ"},
                                                          {int64_t(5) << 30, u"5,0 ГБ"},
                                                          {int64_t(3) << 50, u"3072,0 ТБ"}};
    for (const auto &[bytes, text] : cases) {
        // Both sides are converted to UTF-8 so that a failure prints readable text.
        EXPECT_EQ(rtl::Utf16ToUtf8(FileSizeText(bytes)), rtl::Utf16ToUtf8(text)) << bytes;
    }
}
