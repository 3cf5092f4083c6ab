/*
 * Shows module help pages in a text browser. A module name maps to a "_H.htm" file in the root's
 * HELP folder, matched exactly and then case-insensitively. Local HTML pages are read through
 * loadResource, which decodes them by their own charset declaration and otherwise as Windows-1251.
 */
#include "console/windows/panes/helpview.h"

#include "platform/codec1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace {

// Only the page's head may declare its charset; a body that mentions the word declares nothing.
constexpr qsizetype CHARSET_SEARCH_BYTES = 1024;

// True when the page starts with one of three fixed byte prefixes, or when its lowercased head,
// cut at "<body", mentions charset.
bool declaresCharset(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF"))
        return true;
    QByteArray head = bytes.first(std::min(bytes.size(), CHARSET_SEARCH_BYTES)).toByteArray();
    head = head.toLower();
    const qsizetype body = head.indexOf("<body");
    if (body >= 0)
        head.truncate(body);
    return head.contains("charset");
}

} // namespace

HelpView::HelpView(QWidget *parent)
    : QTextBrowser(parent) {}

// A name with no page clears the view. The page already shown is reloaded, so its file is read
// again.
void HelpView::showModule(const QString &root, const QString &name) {
    const QString file = helpPageFile(root, name);
    if (file.isEmpty()) {
        clear();
        return;
    }
    const QUrl url = QUrl::fromLocalFile(file);
    if (source() == url)
        reload();
    else
        setSource(url, QTextDocument::HtmlResource);
}

QString HelpView::helpPageFile(const QString &root, const QString &name) {
    // Empty names, "." and "..", separators and NUL are refused, so the file always lies directly
    // in the HELP folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        return QString();
    const QString folder = root + QStringLiteral("/HELP");
    const QString fileName = name + QStringLiteral("_H.htm");
    if (QFileInfo(folder + QLatin1Char('/') + fileName).isFile())
        return folder + QLatin1Char('/') + fileName;
    // For example, name "PSU" with only "psu_h.HTM" present still finds that file here.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    const auto match = std::find_if(files.begin(), files.end(), [&](const QString &entry) {
        return entry.compare(fileName, Qt::CaseInsensitive) == 0;
    });
    return match == files.end() ? QString() : folder + QLatin1Char('/') + *match;
}

QString HelpView::decodePage(QByteArrayView bytes) {
    if (declaresCharset(bytes)) {
        // A declaration the decoder cannot use falls through to the Windows-1251 reading.
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return fromWin1251(bytes);
}

QVariant HelpView::loadResource(int type, const QUrl &name) {
    // Non-HTML resources and non-local URLs take the browser's own loading; an unreadable file
    // gives an empty QVariant.
    if (type != QTextDocument::HtmlResource || !name.isLocalFile())
        return QTextBrowser::loadResource(type, name);
    QFile file(name.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    return decodePage(file.readAll());
}
