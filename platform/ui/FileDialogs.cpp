// File dialogs: filter parsing, the handler path and the native dialog.
#include "platform/ui/FileDialogs.h"

#include "platform/gfx/QtBridge_p.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/DialogHandler.h"
#include "platform/ui/QtBridge_p.h"
#include "platform/ui/WinControl.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

#include <filesystem>
#include <iterator>

namespace ui {

namespace {

// Lets the user pick a file, through an installed handler or Qt's own widget dialog, and then
// applies the same default extension and existence checks to either result. The filter string is
// cut into descriptions and masks, which the native path turns into Qt name filters. An icon
// provider and a proxy model replace the type, size and date texts of the dialog's detail view.
// The chosen name and filter index are written back to the dialog object, which also supplies them
// as the starting values.
std::vector<rtl::UnicodeString> Split(const rtl::UnicodeString &s, char16_t sep) {
    std::vector<rtl::UnicodeString> parts;
    size_t start = 0;
    // The loop runs one step past the last character so that the final part is stored too. Empty
    // parts are kept: "a||b" gives three parts and an empty string gives one.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The type column in Russian: Qt's catalogue has no word for a folder, and file types come
// from the desktop's English descriptions.
class TRussianFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override {
        if (info.isDir()) {
            return u"Папка"_qs;
        }
        const QString suffix = info.suffix().toUpper();
        return suffix.isEmpty() ? u"Файл"_qs : u"Файл "_qs + suffix;
    }
};

// The size and date columns in Russian words and the format settings: Qt takes the size's unit
// from the locale's data, which gives "637 байты" whatever the number, and month names from a
// locale that may be English.
class TRussianSizesAndDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        // Replaces display text alone; icons, alignment and other roles pass through. The casted
        // model is needed for raw sizes and times.
        if (!files || role != Qt::DisplayRole) {
            return QIdentityProxyModel::data(index, role);
        }
        // The view's index belongs to the proxy, and the file model accepts only its own indexes.
        const QModelIndex source = mapToSource(index);
        if (index.column() == SizeColumn && !files->isDir(source)) {
            return gfx::qt::ToQString(FileSizeText(files->size(source)));
        }
        if (index.column() == DateColumn) {
            const QDateTime modified = files->lastModified(source);
            // Converts to days since 30 December 1899 with the time as a fraction, the form
            // FormatDateTime is given. 1 January 1900 at 12:00 becomes 2 + 43200000 / 86400000 =
            // 2.5.
            const double days = double(QDate(1899, 12, 30).daysTo(modified.date())) +
                                modified.time().msecsSinceStartOfDay() / 86400000.0;
            return gfx::qt::ToQString(rtl::FormatDateTime(u"ddddd hh:nn", days));
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Column numbers of QFileSystemModel, where 0 is the name and 2 the type.
    static constexpr int SizeColumn = 1, DateColumn = 3;
};

// The detail view's columns as wide as their longest text once the folder is read; the name
// column takes what is left, so no size or date is cut short.
void FitColumnsToTheirTexts(QFileDialog &dlg) {
    // Both objects are children that Qt's widget dialog creates for itself. If either is not
    // found, the columns keep Qt's layout.
    auto *tree = dlg.findChild<QTreeView *>();
    auto *model = dlg.findChild<QFileSystemModel *>();
    if (!tree || !model) {
        return;
    }
    QHeaderView *header = tree->header();
    // Otherwise the last column would also stretch and compete with the name column for the free
    // width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

// Strips every code unit up to the space, so tabs and line breaks go too. On blank text b reaches
// e, the second loop does not run and the result is empty.
rtl::UnicodeString Trim(const rtl::UnicodeString &s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= u' ') {
        ++b;
    }
    while (e > b && s[e - 1] <= u' ') {
        --e;
    }
    return s.substr(b, e - b);
}

char16_t Fold(char16_t c) {
    return QChar(c).toLower().unicode();
}

// Compares two half-open ranges, so no terminator is needed. A '*' tries the rest of the mask at
// each position, the end included, so it can also stand for nothing. For "*.txt" and "a.txt" the
// rest ".txt" fails at "a.txt" and matches at ".txt". Other mask characters use up one character
// of the name each.
bool Match(const char16_t *name, const char16_t *nameEnd, const char16_t *mask,
           const char16_t *maskEnd) {
    while (mask != maskEnd) {
        if (*mask == u'*') {
            for (const char16_t *n = name;; ++n) {
                if (Match(n, nameEnd, mask + 1, maskEnd)) {
                    return true;
                }
                if (n == nameEnd) {
                    return false;
                }
            }
        }
        if (name == nameEnd || (*mask != u'?' && Fold(*mask) != Fold(*name))) {
            return false;
        }
        ++mask;
        ++name;
    }
    return name == nameEnd;
}

} // namespace

rtl::UnicodeString FileSizeText(int64_t bytes) {
    if (bytes < 1024) {
        return rtl::IntToStr(rtl::Int64(bytes)) + u" " +
               rtl::UnicodeString(rtl::RussianCountNoun(bytes, u"байт", u"байта", u"байт"));
    }
    static constexpr const char16_t *Units[] = {u"КБ", u"МБ", u"ГБ", u"ТБ"};
    double size = double(bytes) / 1024;
    size_t unit = 0;
    // 1023.95 and above would show as "1024,0": the next unit then.
    while (size >= 1023.95 && unit + 1 < std::size(Units)) {
        // 1048550 bytes are 1023.97 КБ, so they move on and show as 1.0 МБ. The last unit has no
        // successor, and larger values simply grow in ТБ.
        size /= 1024;
        ++unit;
    }
    return rtl::FloatToStrF(size, rtl::ffFixed, 15, 1) + u" " + Units[unit];
}

std::vector<TFilterEntry> ParseFilter(const rtl::UnicodeString &filter) {
    std::vector<TFilterEntry> entries;
    const std::vector<rtl::UnicodeString> parts = Split(filter, u'|');
    // Takes the parts in pairs. An empty filter splits into one empty part, which has no partner,
    // so it yields no entries.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFilterEntry e{parts[i], {}};
        for (const rtl::UnicodeString &m : Split(parts[i + 1], u';')) {
            // Blank masks, as left by a trailing ';', are skipped; an entry whose masks are all
            // blank stays, with an empty list, so later entries keep their index.
            if (!Trim(m).empty()) {
                e.Masks.push_back(Trim(m));
            }
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

bool MatchesMask(const rtl::UnicodeString &fileName, const rtl::UnicodeString &mask) {
    // "*.*" matches every name, also one without a dot, as on Windows.
    if (mask == u"*.*") {
        return true;
    }
    return Match(fileName.data(), fileName.data() + fileName.size(), mask.data(),
                 mask.data() + mask.size());
}

void TFileDialog::SetOption(TOpenOption o, bool on) {
    // Each option is the bit with its enum value: ofFileMustExist is 6, so its mask is 64. The
    // casts bring the int result back to 16 bits.
    FOptions = on ? uint16_t(FOptions | (1u << o)) : uint16_t(FOptions & ~(1u << o));
}

rtl::UnicodeString TFileDialog::GetShownTitle() const {
    if (!FTitle.empty()) {
        return FTitle;
    }
    return FSave ? u"Сохранить как" : u"Открыть";
}

bool TFileDialog::Execute() {
    return Execute(nullptr);
}

bool TFileDialog::Execute(TWinControl *parentWnd) {
    // The parent is only borrowed for the dialog's run.
    FParentWnd = parentWnd;
    // Runs on every way out, exceptions included, so GetParentWnd does not keep a window after the
    // dialog ends.
    const rtl::TScopeExit reset([this]() noexcept { FParentWnd = nullptr; });
    bool ok;
    if (const auto &handler = GetDialogHandler().FileDialog) {
        ok = handler(*this);
    } else {
        ok = ExecuteNative();
    }
    if (!ok || FFileName.empty()) {
        return false;
    }
    std::filesystem::path p(rtl::Utf16ToUtf8(FFileName));
    // DefaultExt is expected without a dot, since the dot is added here: "report" with "txt"
    // becomes "report.txt". The path is rebuilt so that the check below looks at the completed
    // name.
    if (!p.has_extension() && !FDefaultExt.empty()) {
        FFileName += u"." + FDefaultExt;
        p = rtl::Utf16ToUtf8(FFileName);
    }
    if (!FSave && GetOption(ofFileMustExist) && !std::filesystem::is_regular_file(p)) {
        return false;
    }
    return true;
}

bool TFileDialog::ExecuteNative() {
    // Qt needs an application object before the first widget is made.
    gfx::qt::EnsureApplication();
    QWidget *owner = FParentWnd ? qt::WidgetOf(*FParentWnd) : nullptr;
    QWidget *parent = owner ? owner->window() : nullptr;
    TRussianFileTypes fileTypes; // outlives the dialog that uses it
    QFileDialog dlg(parent, gfx::qt::ToQString(GetShownTitle()), gfx::qt::ToQString(FInitialDir));
    if (parent) {
        // Without this, exec would make the dialog modal to the whole application instead of the
        // parent's window.
        dlg.setWindowModality(Qt::WindowModal);
    }
    // Set before the other properties, as Qt asks; the icon provider, proxy model and column
    // widths below rely on Qt's widget dialog.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setIconProvider(&fileTypes);
    dlg.setProxyModel(new TRussianSizesAndDates(&dlg)); // owned by the dialog
    dlg.setViewMode(QFileDialog::Detail);
    // Comes after the proxy model, which gives the tree the model its header sections are counted
    // from.
    FitColumnsToTheirTexts(dlg);
    dlg.setAcceptMode(FSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(
        FSave ? QFileDialog::AnyFile
              : (GetOption(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !GetOption(ofOverwritePrompt));
    dlg.setDefaultSuffix(gfx::qt::ToQString(FDefaultExt));
    QStringList filters;
    for (const TFilterEntry &e : ParseFilter(FFilter)) {
        QStringList masks;
        for (const auto &m : e.Masks) {
            masks << gfx::qt::ToQString(m);
        }
        // Builds Qt's form of a filter: masks *.txt and *.log give "Description (*.txt *.log)".
        filters << gfx::qt::ToQString(e.Description) + u" ("_qs + masks.join(u' ') + u')';
    }
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // FilterIndex counts from 1, so 1 and anything below select the first filter. Past the
        // end, value() returns an empty string rather than failing.
        dlg.selectNameFilter(filters.value(std::max(0, FFilterIndex - 1)));
    }
    if (!FFileName.empty()) {
        dlg.selectFile(gfx::qt::ToQString(FFileName));
    }
    // Cancelling leaves the previous file name and filter index as they were.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        return false;
    }
    FFileName = gfx::qt::FromQString(QFileInfo(dlg.selectedFiles().first()).absoluteFilePath());
    // Back to counting from 1; if the text is not in the list, indexOf gives -1 and the index
    // becomes 0.
    FFilterIndex = int32_t(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

} // namespace ui
