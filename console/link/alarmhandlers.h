#pragma once

#include "console/link/srvmessage.h"

class AlarmCellView;
class BlockPanelView;
class ConsoleTables;
class GridView;
class PaneView;
class TreeView;

// Handlers of register values (30), alarm settings (80), alarms raised and cleared (90, 91)
// and alarm-init files (100).
// Register values enable and refill the slot's block panel and make a pane showing it live; a
// change in their count shows the slot's alarm page anew.
void handleRegisterValues(ConsoleTables &t, BlockPanelView &blockPanels, PaneView &panes,
                          AlarmCellView &alarmCells, SrvWords msg);
void handleAlarmSettings(ConsoleTables &t, AlarmCellView &alarmCells, GridView &grid,
                         TreeView &tree, SrvWords msg);
void handleAlarmEvent(ConsoleTables &t, GridView &grid, TreeView &tree, SrvWords msg);
void handleAlarmInitFiles(ConsoleTables &t, SrvWords msg);
