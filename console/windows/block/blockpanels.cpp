/*
 * Keeps at most one BlockDlg per rack and slot, at index rack * SLOTS_PER_RACK + slot, and passes
 * the view calls on to blockpage's free functions. Only blockDlg, and through it fillBlockPage,
 * makes a panel; the other calls leave an unasked slot without one.
 */
#include "console/windows/block/blockpanels.h"

#include "console/windows/block/blockdlg.h"
#include "console/windows/block/blockpage.h"

BlockPanels::BlockPanels(ConsoleTables &tables)
    : tables(tables) {}

BlockPanels::~BlockPanels() = default;

BlockDlg &BlockPanels::blockDlg(int rack, int slot) {
    std::unique_ptr<BlockDlg> &panel = panels[rack * SLOTS_PER_RACK + slot];
    if (!panel)
        panel = std::make_unique<BlockDlg>();
    return *panel;
}

void BlockPanels::invalidateBlockPanel(int rack, int slot) {
    // A panel made later starts unbuilt.
    if (BlockDlg *panel = madeBlockDlg(rack, slot))
        panel->built = -1;
}

void BlockPanels::enableBlockContent(int rack, int slot) {
    if (BlockDlg *panel = madeBlockDlg(rack, slot))
        ::enableBlockContent(*panel);
}

bool BlockPanels::isBlockPageVisible(int rack, int slot) const {
    const BlockDlg *panel = madeBlockDlg(rack, slot);
    return panel && panel->isVisible();
}

void BlockPanels::fillBlockPage(int rack, int slot) {
    ::fillBlockPage(blockDlg(rack, slot), tables.block(rack, slot), rack, slot);
}
