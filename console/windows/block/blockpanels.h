#pragma once

#include "console/link/consoletables.h"
#include "console/link/consoleviews.h"

#include <array>
#include <memory>

class BlockDlg;

// The block control panels of every rack's slots, each made the first time it is asked for and
// then kept: a panel no one has seen costs no time or memory. Rack and slot are 0-based indices.
class BlockPanels : public BlockPanelView {
public:
    explicit BlockPanels(ConsoleTables &tables);
    ~BlockPanels() override;
    BlockPanels(const BlockPanels &) = delete;
    BlockPanels &operator=(const BlockPanels &) = delete;

    // The slot's panel, made if not yet there.
    BlockDlg &blockDlg(int rack, int slot);
    // The slot's panel, or nullptr until it is first asked for.
    BlockDlg *madeBlockDlg(int rack, int slot) const {
        return panels[rack * SLOTS_PER_RACK + slot].get();
    }

    void invalidateBlockPanel(int rack, int slot) override;
    void enableBlockContent(int rack, int slot) override;
    bool isBlockPageVisible(int rack, int slot) const override;
    void fillBlockPage(int rack, int slot) override;

private:
    ConsoleTables &tables;
    std::array<std::unique_ptr<BlockDlg>, MAX_BLOCKS> panels;
};
