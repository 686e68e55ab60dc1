// File lists in MIME data: the local files of a text/uri-list and the list made of file names.
#include "platform/gfx/MimeFormats_p.h"

#include "platform/gfx/QtBridge_p.h"
#include "platform/gfx/UriList.h"

#include <QMimeData>
#include <QString>

namespace gfx::qt {

// Converts between the text/uri-list data of a MIME object and file names, keeping the order both
// ways and leaving out an entry whose conversion comes back empty, so a result can be shorter than
// its input.
std::vector<rtl::UnicodeString> MimeFileNames(const QMimeData &data) {
    const QByteArray list = data.data(QStringLiteral("text/uri-list"));
    std::vector<rtl::UnicodeString> names;
    for (const std::string &uri :
         ParseUriList(std::string_view(list.constData(), size_t(list.size())))) {
        rtl::UnicodeString name = FileNameOfUri(uri);
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

void MimeSetFileNames(QMimeData &data, const std::vector<rtl::UnicodeString> &fileNames) {
    std::vector<std::string> uris;
    for (const rtl::UnicodeString &name : fileNames) {
        std::string uri = UriOfFileName(name);
        if (!uri.empty()) {
            uris.push_back(std::move(uri));
        }
    }
    // Runs even when no name gave a URI, so the format is set in any case and replaces a list that
    // data already held.
    data.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(MakeUriList(uris)));
}

} // namespace gfx::qt
