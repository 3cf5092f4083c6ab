#include "setup/addresslist.h"

#include "setup/textrules.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The same key for every two texts that are equal without regard to letter case, as a
// case-insensitive comparison finds them: each character folded on its own.
QString caseKey(const QString &text) {
    // An address, or any ASCII text without capitals, is its own key.
    if (std::all_of(text.begin(), text.end(),
                    [](QChar c) { return c.unicode() < 0x80 && !(c >= u'A' && c <= u'Z'); }))
        return text;
    QList<uint> characters = text.toUcs4();
    for (uint &character : characters)
        character = QChar::toCaseFolded(character);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                             characters.size());
}

// The keys of the list's rows, so each text is looked up once rather than searched for through
// the whole list.
QSet<QString> caseKeys(const QStringList &list, qsizetype more) {
    QSet<QString> keys;
    keys.reserve(list.size() + more);
    for (const QString &row : list)
        keys.insert(caseKey(row));
    return keys;
}

} // namespace

bool AddUniqueIp(QStringList &list, const QString &text) {
    if (list.contains(text, Qt::CaseInsensitive))
        return false;
    list.append(text);
    return true;
}

bool AddUniqueIps(QStringList &list, const QStringList &texts) {
    QSet<QString> keys = caseKeys(list, texts.size());
    const qsizetype before = list.size();
    for (const QString &text : texts) {
        if (const QString key = caseKey(text); !keys.contains(key)) {
            keys.insert(key);
            list.append(text);
        }
    }
    return list.size() > before;
}

void SortIpList(QStringList &list) {
    struct Row {
        std::optional<quint32> value;
        QString text;
    };
    std::vector<Row> rows;
    rows.reserve(list.size());
    for (const QString &text : std::as_const(list))
        rows.push_back({IpTextValue(text), text});
    // An empty optional compares above every value, so rows that are no address go last.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.value.has_value() && (!b.value.has_value() || *a.value < *b.value);
    });
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i] = std::move(rows[i].text);
}

QString JoinListItems(const QStringList &list) {
    return list.join(QStringLiteral(", "));
}

void FillIpList(QStringList &list, const QString &value) {
    QStringList addresses;
    for (const QString &item : SplitDelimitedList(TrimText(value), u',')) {
        QString address = item;
        if (NormalizeIpText(address))
            addresses.append(std::move(address));
    }
    AddUniqueIps(list, addresses);
    SortIpList(list);
}
