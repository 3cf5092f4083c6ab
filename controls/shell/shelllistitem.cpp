/*
 * A tree item for one shell list entry that computes its texts and icon from its TKxShellListData
 * on demand, caching the icon and the sort key. data fills empty display and edit texts from the
 * data, and asks the owner for a chosen image before building its own icon; operator< orders items
 * by the owner's sort column using the cached key. ForgetTexts clears all cached state, while
 * ReadAgain rereads the key and reports whether it changed.
 */
#include "controls/shell/shelllistitem.h"

#include "controls/shell/shellutils.h"

#include <cstdlib>

namespace {

constexpr int kTypeColumn = 2;

} // namespace

// The sort key is read once here, so comparisons later need not ask the folder.
ShellListItem::ShellListItem(std::unique_ptr<TKxShellListData> data,
                             const ShellListItemOwner *owner)
    : QTreeWidgetItem(kType)
    , m_data(std::move(data))
    , m_owner(owner)
    , m_key(m_data->Folder()->sortKeyOf(m_data->RelativeIdList())) {}

void ShellListItem::ForgetTexts() {
    // The icon is rebuilt on the next decoration request, and empty stored texts make data fall
    // back to the item's data.
    m_iconValid = false;
    m_key = m_data->Folder()->sortKeyOf(m_data->RelativeIdList());
    for (int column = 0; column < columnCount(); ++column)
        setText(column, QString());
}

bool ShellListItem::ReadAgain() {
    std::optional<ShellSortKey> key = m_data->Folder()->sortKeyOf(m_data->RelativeIdList());
    // Only folder, size and modification time count; gaining or losing a key is also a change.
    const bool changed = key.has_value() != m_key.has_value() ||
                         (key && (key->folder != m_key->folder || key->size != m_key->size ||
                                  key->modifiedNs != m_key->modifiedNs));
    m_key = std::move(key);
    if (changed) {
        // Details are forgotten so the next DetailText recomputes them, and emitDataChanged lets
        // the view redraw and resort.
        m_data->ForgetDetails();
        emitDataChanged();
    }
    return changed;
}

QVariant ShellListItem::data(int column, int role) const {
    // The editor starts with the name as shown.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) &&
        QTreeWidgetItem::data(column, role).toString().isEmpty())
        return column == 0 ? m_data->DisplayName() : m_data->DetailText(column);
    if (column == 0 && role == Qt::DecorationRole) {
        if (m_owner != nullptr) {
            // const_cast because ChosenItemImage takes a non-const pointer.
            if (QIcon chosen = m_owner->ChosenItemImage(const_cast<ShellListItem *>(this));
                !chosen.isNull())
                return chosen;
        }
        if (!m_iconValid) {
            // Cached in m_icon together with the overlay, until ForgetTexts clears it.
            m_icon = WithShellOverlay(IconOf(m_data->AbsoluteIdList(), kShellIconSmall), m_overlay);
            m_iconValid = true;
        }
        return m_icon;
    }
    return QTreeWidgetItem::data(column, role);
}

bool ShellListItem::operator<(const QTreeWidgetItem &other) const {
    // Against another item type, false both ways, so the two compare equal.
    if (other.type() != kType)
        return false;
    const auto &theirs = static_cast<const ShellListItem &>(other);
    const int sortColumn = m_owner != nullptr ? m_owner->ItemSortColumn() : 0;
    // Without a sort column every pair compares equal, so the view keeps the current order.
    if (sortColumn == 0)
        return false;
    const int column = std::abs(sortColumn) - 1;
    int order = 0;
    // The Type column shows the type's description, and sorts by that text (each item's is
    // computed once); items of one type keep the folder's order.
    if (column == kTypeColumn)
        order = m_data->DetailText(kTypeColumn)
                    .compare(theirs.m_data->DetailText(kTypeColumn), Qt::CaseInsensitive);
    if (order == 0)
        order = m_key && theirs.m_key
                    ? CompareShellSortKeys(column, *m_key, *theirs.m_key)
                    : m_data->Folder()->compareIds(column, m_data->RelativeIdList(),
                                                   theirs.m_data->RelativeIdList());
    return sortColumn < 0 ? order > 0 : order < 0;
}

TKxShellListData *ShellDataOfItem(const QTreeWidgetItem *item) {
    // Null for a null item or for an item of any other type.
    if (item == nullptr || item->type() != ShellListItem::kType)
        return nullptr;
    return static_cast<const ShellListItem *>(item)->Data();
}
