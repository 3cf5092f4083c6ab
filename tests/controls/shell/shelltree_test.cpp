/*
 * Drives the shell tree control against a real folder tree built in a temporary directory. Each
 * fixture makes folders on disk, installs a fake desktop namespace and roots a tree at the test
 * folder. Tests then fill, expand, select, rename, press keys, open context menus, drop files, use
 * clipboard keys and send change notifications, checking both the nodes and the disk. A test
 * subclass exposes protected scheduling and watch state and replaces the warning box and menu
 * tracking, so nothing modal appears. The linked fixtures pair the tree with a shell list to check
 * that selection travels both ways, and the watching fixture turns on dynamic refresh to check
 * which folders are watched and when refreshes land.
 */
#include "controls/shell/tkxshelltree.h"

#include "controls/framework/controlservices.h"
#include "controls/shell/changenotifyevent.h"
#include "controls/shell/shellviewwatch.h"
#include "controls/shell/shelltreenode.h"
#include "controls/shell/shellutils.h"
#include "controls/shell/tkxdevicechangehandler.h"
#include "controls/shell/tkxshelllist.h"
#include "controls/shell/tkxshelltreedata.h"
#include "tests/controls/support/shelltesting.h"
#include "tests/controls/support/widgettesting.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <stdexcept>

namespace {

// A tree that records warning boxes and chooses menu entries instead of showing them.
class TestShellTree : public TKxShellTree {
public:
    using TKxShellTree::RefreshScheduled;
    using TKxShellTree::SelectionScheduled;
    using TKxShellTree::TKxShellTree;
    using TKxShellTree::Watch;
    using TKxShellTree::WatchedFolders;

    // Each warning text the tree would have shown, in order; tests check it stays empty when no
    // error is expected.
    QStringList warnings;
    // The data string of the menu action to pick; a verb that matches no action makes
    // TrackShellMenu return null, as if the menu had been dismissed.
    QString chooseVerb;
    // Data strings of every action offered, gathered across all menus shown; tests clear it
    // between clicks.
    QStringList menuVerbs;

    // Ends an in-place name edit through EndNameEdit, with this tree as the control; commit false
    // abandons the typed text.
    bool EndEdit(const QString &text, bool commit) { return EndNameEdit(*this, text, commit); }

protected:
    void ShowWarning(const QString &text) override { warnings << text; }
    // Walks every action instead of executing the menu, recording each verb; when several actions
    // carry the chosen verb, the last one wins.
    QAction *TrackShellMenu(QMenu *menu, const QPoint &) override {
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            menuVerbs << action->data().toString();
            if (action->data().toString() == chooseVerb)
                chosen = action;
        }
        // Hovering raises the action's hovered signal as a real pointer would, so anything tied to
        // hovering, such as the popup hint checked below, runs before the action is returned.
        if (chosen != nullptr)
            chosen->hover();
        return chosen;
    }
};

// Delivers a change notification to a control as its watching thread does.
// What the tree's change thread posts when a watched folder changes.
void NotifyChange(TestShellTree &tree) {
    ChangeNotifyEvent event(ChangeNotifyEvent::ShellChangeType(), 0);
    // sendEvent delivers synchronously on this thread, so its effect on scheduling can be asserted
    // as soon as the call returns.
    QCoreApplication::sendEvent(&tree.Watch(), &event);
}

// Captions of a node's direct children in tree order, compared against expected sorted lists.
QStringList ChildTexts(const QTreeWidgetItem *node) {
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// The first direct child whose caption equals text, or null when none matches; deeper levels are
// not searched.
QTreeWidgetItem *Child(const QTreeWidgetItem *node, const QString &text) {
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->text(0) == text)
            return node->child(i);
    }
    return nullptr;
}

// A folder tree on disk with the tree rooted at it; no change watching, filled on demand. The
// namespace's Home is a test folder and Computer holds only the root mount.
class ShellTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // With these folders, default options show three folders and the hidden and file options
        // each add one entry. Of the three, only alpha has a subfolder.
        for (const char *path : {"beta", "alpha/inner/deep", "gamma", ".hidden/secret"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(path)));
        QFile file(Path("notes.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Leaving out stoShowHidden and stoIncludeNonFolders keeps .hidden and notes.txt out of
        // the default fill.
        tree.SetOptions(stoDefaultKeyHandling | stoContextMenus | stoVirtualFolders);
        tree.BaseFolder().SetPath(dir.path());
        // A null id list would mean the path did not resolve, and every later check would run
        // against the wrong root.
        ASSERT_FALSE(tree.BaseFolder().IdList().isNull());
    }

    // Joins with a forward slash, the form that the tree's SelectedFolderPath and locator paths
    // are compared against.
    QString Path(const char *relative) const {
        return dir.path() + QLatin1Char('/') + QString::fromLatin1(relative);
    }
    // The single top-level node; it is null until FillTree has run.
    QTreeWidgetItem *Root() const { return tree.topLevelItem(0); }

    QTemporaryDir dir;
    // Declared after dir so the temporary folder exists first; its home folder lies inside dir and
    // its only mount is the filesystem root.
    ScopedDesktop desktop{dir.filePath(QStringLiteral("home")), {LocalMount(QStringLiteral("/"))}};
    // Declared last, so the tree is built after the fake namespace is in place and destroyed
    // before it.
    TestShellTree tree;
};

TEST_F(ShellTreeTest, FillShowsTheBaseFolderAndItsSubfoldersInOrder) {
    tree.FillTree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(Root()->text(0), QDir(dir.path()).dirName());
    EXPECT_TRUE(Root()->isExpanded());
    // Folders sort by name, not by creation order: beta was made first yet lists after alpha.
    EXPECT_EQ(ChildTexts(Root()), (QStringList{"alpha", "beta", "gamma"}));
    // The fill makes the root current, and SelectedFolderPath and the locator agree on it.
    EXPECT_EQ(tree.currentItem(), Root());
    EXPECT_EQ(tree.SelectedFolderPath(), dir.path());
    EXPECT_EQ(tree.SelectionLocator().Path(), dir.path());
}

TEST_F(ShellTreeTest, OptionsChooseHiddenFoldersAndFiles) {
    struct Case {
        const char *name;
        TKxShellTreeOptions extra;
        QStringList expected;
    };
    // .hidden sorts first because '.' comes before letters, and notes.txt falls after gamma.
    const Case cases[] = {
        {"folders", 0, {"alpha", "beta", "gamma"}},
        {"hidden", stoShowHidden, {".hidden", "alpha", "beta", "gamma"}},
        {"files", stoIncludeNonFolders, {"alpha", "beta", "gamma", "notes.txt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the options in full, dropping the fixture's key and menu flags, and
        // refills so the previous case's nodes don't carry over.
        tree.SetOptions(stoVirtualFolders | c.extra);
        tree.FillTree();
        EXPECT_EQ(ChildTexts(Root()), c.expected);
    }
}

TEST_F(ShellTreeTest, ChildrenAreEnumeratedWhenANodeExpands) {
    tree.FillTree();
    QTreeWidgetItem *alpha = Child(Root(), QStringLiteral("alpha"));
    QTreeWidgetItem *beta = Child(Root(), QStringLiteral("beta"));
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);
    // Children are not read at fill time. Alpha has none yet but shows an expand button because
    // its folder holds a subfolder, while empty beta shows none.
    EXPECT_EQ(alpha->childCount(), 0);
    EXPECT_EQ(alpha->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_NE(beta->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    alpha->setExpanded(true);
    // Expanding triggers the read of the next level only, so deep stays unread.
    EXPECT_EQ(ChildTexts(alpha), QStringList{"inner"});
}

TEST_F(ShellTreeTest, AFolderThatCannotBeListedKeepsItsButtonShowsNoChildrenAndSaysWhy) {
    tree.FillTree();
    QTreeWidgetItem *alpha = Child(Root(), QStringLiteral("alpha"));
    // Removing the folder after the fill makes the later read fail with a missing-entry error.
    ASSERT_TRUE(QDir(Path("alpha")).removeRecursively());
    QStringList reported;
    // Captures the message instead of failing; the failing reporter is put back right after, so
    // later unexpected errors are still caught.
    SetHandlerErrorReporter([&](const QString &message) { reported << message; });
    alpha->setExpanded(true);
    SetHandlerErrorReporter([](const QString &message) {
        ADD_FAILURE() << "handler error: " << message.toStdString();
    });
    EXPECT_EQ(alpha->childCount(), 0);
    EXPECT_EQ(alpha->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    // The message joins the folder caption with the C library's text for ENOENT, so it matches
    // whatever the local library says.
    EXPECT_EQ(reported, QStringList{"Unable to read 'alpha'.\n\n" +
                                    QString::fromLocal8Bit(std::strerror(ENOENT))});
}

TEST_F(ShellTreeTest, SelectionLocatorExpandsTheTreeToItsFolder) {
    tree.FillTree();
    // Setting the locator path selects the node at once, expanding each ancestor on the way.
    tree.SelectionLocator().SetPath(Path("alpha/inner/deep"));
    QTreeWidgetItem *current = tree.currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("deep"));
    EXPECT_TRUE(current->parent()->isExpanded());
    // Deep's parent is inner, and inner's parent is alpha.
    EXPECT_EQ(current->parent()->parent()->text(0), QStringLiteral("alpha"));
    EXPECT_EQ(tree.SelectedFolderPath(), Path("alpha/inner/deep"));
}

TEST_F(ShellTreeTest, APathSetBeforeFillingIsSelectedByTheFill) {
    // A path set before any node exists is kept and applied when FillTree builds the nodes.
    tree.SelectionLocator().SetPath(Path("alpha/inner"));
    tree.FillTree();
    EXPECT_EQ(tree.SelectedFolderPath(), Path("alpha/inner"));
}

TEST_F(ShellTreeTest, AHiddenFolderNamedByPathIsAddedAndSelected) {
    tree.FillTree();
    // Although stoShowHidden is off, naming a hidden folder adds its node under the root so it can
    // be selected.
    tree.SelectionLocator().SetPath(Path(".hidden/secret"));
    EXPECT_EQ(tree.SelectedFolderPath(), Path(".hidden/secret"));
    EXPECT_EQ(ChildTexts(Root()), (QStringList{".hidden", "alpha", "beta", "gamma"}));
}

TEST_F(ShellTreeTest, AFolderOutsideTheBaseSelectsTheBase) {
    tree.FillTree();
    // The filesystem root lies above the base folder, so no node can hold it and the selection
    // falls back to the root node.
    tree.SelectionLocator().SetPath(QDir::rootPath());
    EXPECT_EQ(tree.currentItem(), Root());
}

TEST_F(ShellTreeTest, ClickingANodeSetsTheSelectionLocatorAndFiresOnChange) {
    tree.FillTree();
    QStringList changes;
    // Records the caption of each node reported; a null node would add an empty entry.
    tree.OnChange = [&](QObject *, QTreeWidgetItem *node) {
        changes << (node != nullptr ? node->text(0) : QString());
    };
    // Changing the current item from code fires OnChange exactly once and moves the locator.
    tree.setCurrentItem(Child(Root(), QStringLiteral("gamma")));
    EXPECT_EQ(tree.SelectionLocator().Path(), Path("gamma"));
    EXPECT_EQ(changes, QStringList{"gamma"});
}

TEST_F(ShellTreeTest, RenameNeverReplacesAnExistingFolder) {
    tree.FillTree();
    QTreeWidgetItem *alpha = Child(Root(), QStringLiteral("alpha"));
    tree.setCurrentItem(alpha);
    // Beta already exists, so the rename throws rather than merging or replacing. The disk,
    // caption and locator are then checked unchanged.
    EXPECT_THROW(tree.RenameNode(alpha, QStringLiteral("beta")), std::exception);
    EXPECT_TRUE(QDir(Path("alpha/inner")).exists());
    EXPECT_TRUE(QDir(Path("beta")).exists());
    // beta/inner being absent shows that alpha was not moved into beta.
    EXPECT_FALSE(QDir(Path("beta/inner")).exists());
    EXPECT_EQ(alpha->text(0), QStringLiteral("alpha"));
    EXPECT_EQ(tree.SelectionLocator().Path(), Path("alpha"));
}

TEST_F(ShellTreeTest, RenameMovesTheNodeItsSubtreeAndTheSelection) {
    tree.FillTree();
    QTreeWidgetItem *alpha = Child(Root(), QStringLiteral("alpha"));
    // Expanding first gives alpha a child node whose stored path the rename must rewrite.
    alpha->setExpanded(true);
    tree.setCurrentItem(alpha);
    // Surrounding spaces are trimmed, so '  delta ' becomes delta.
    EXPECT_TRUE(tree.RenameNode(alpha, QStringLiteral("  delta ")));
    EXPECT_TRUE(QDir(Path("delta/inner")).exists());
    EXPECT_FALSE(QDir(Path("alpha")).exists());
    // The renamed node is re-sorted among its siblings, putting delta between beta and gamma.
    EXPECT_EQ(ChildTexts(Root()), (QStringList{"beta", "delta", "gamma"}));
    EXPECT_EQ(tree.SelectionLocator().Path(), Path("delta"));
    // alpha still points at the same node object, now captioned delta, and its child's data
    // carries the new path.
    TKxShellTreeData *inner = ShellDataOf(alpha->child(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->PathText(), Path("delta/inner"));
}

TEST_F(ShellTreeTest, ANameEditedInPlaceRenamesTheFolderAndACancelledEditKeepsIt) {
    tree.FillTree();
    QTreeWidgetItem *gamma = Child(Root(), QStringLiteral("gamma"));
    tree.setCurrentItem(gamma);
    ASSERT_TRUE(tree.EditNodeName(gamma));
    // Ending with commit false leaves the folder alone, whatever was typed.
    ASSERT_TRUE(tree.EndEdit(QStringLiteral("never"), false));
    EXPECT_FALSE(QDir(Path("never")).exists());
    ASSERT_TRUE(tree.EditNodeName(gamma));
    ASSERT_TRUE(tree.EndEdit(QStringLiteral("omega"), true));
    EXPECT_TRUE(QDir(Path("omega")).exists());
    // The same node object is kept, so gamma now shows omega.
    EXPECT_EQ(gamma->text(0), QStringLiteral("omega"));
    EXPECT_FALSE(tree.IsEditing());
}

TEST_F(ShellTreeTest, TheRootCannotBeRenamedAndReadOnlyRefusesEditing) {
    tree.FillTree();
    // The base folder's node refuses editing even with read-only off.
    EXPECT_FALSE(tree.EditNodeName(Root()));
    // Read-only refuses editing of any node, and clearing it restores editing.
    tree.SetReadOnly(true);
    EXPECT_FALSE(tree.EditNodeName(Child(Root(), QStringLiteral("beta"))));
    tree.SetReadOnly(false);
    EXPECT_TRUE(tree.EditNodeName(Child(Root(), QStringLiteral("beta"))));
}

TEST_F(ShellTreeTest, RefreshAddsNewFoldersAndDropsGoneOnes) {
    tree.FillTree();
    // Selecting a node two levels inside alpha means the refresh removes the selected node along
    // with its folder.
    tree.SelectionLocator().SetPath(Path("alpha/inner/deep"));
    ASSERT_TRUE(QDir(Path("alpha")).removeRecursively());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("aardvark")));
    // RefreshNodes re-reads the shown folders: aardvark is inserted in sorted place and alpha goes
    // with its subtree.
    tree.RefreshNodes();
    EXPECT_EQ(ChildTexts(Root()), (QStringList{"aardvark", "beta", "gamma"}));
    // With its node gone, the selection lands on the root and the locator follows.
    EXPECT_EQ(tree.currentItem(), Root());
    EXPECT_EQ(tree.SelectionLocator().Path(), dir.path());
}

TEST_F(ShellTreeTest, AddItemEventMayRefuseItems) {
    // Setting allow to false for beta keeps its node from being created. The item's name comes
    // from DisplayNameOf within its parent folder.
    tree.OnAddItem = [](QObject *, ShellFolder *folder, const QByteArray &, const QByteArray &item,
                        ShellAttributes, bool &allow) {
        allow = DisplayNameOf(folder, item, ShellNameKind::InFolder) != QLatin1String("beta");
    };
    tree.FillTree();
    EXPECT_EQ(ChildTexts(Root()), (QStringList{"alpha", "gamma"}));
}

TEST_F(ShellTreeTest, DeleteItemEventFiresForEveryNodeThatGoes) {
    tree.FillTree();
    QStringList deleted;
    // Each removed node is reported while still readable and with its data still attached.
    tree.OnDeleteItem = [&](QObject *, QTreeWidgetItem *node, TKxShellTreeData *data) {
        EXPECT_NE(data, nullptr);
        deleted << node->text(0);
    };
    ASSERT_TRUE(QDir(Path("gamma")).removeRecursively());
    tree.RefreshNodes();
    EXPECT_EQ(deleted, QStringList{"gamma"});
}

TEST_F(ShellTreeTest, CreateNewFolderTakesTheNextFreeNameAndStartsEditingIt) {
    tree.FillTree();
    // With the root current after the fill, the folder is made in the base folder under the
    // default name.
    EXPECT_TRUE(tree.CreateNewFolder());
    EXPECT_TRUE(QDir(Path("New Folder")).exists());
    // A new folder starts in name editing.
    EXPECT_TRUE(tree.IsEditing());
    // Cancelling keeps New Folder on disk; the root is then made current again so the second
    // folder is also created in the base folder.
    EXPECT_TRUE(tree.EndEdit(QStringLiteral("New Folder"), false));
    tree.setCurrentItem(Root());
    EXPECT_TRUE(tree.CreateNewFolder());
    // The first name is taken, so the next free one gets the ' (2)' suffix.
    EXPECT_TRUE(QDir(Path("New Folder (2)")).exists());
    // Neither create raised a warning box.
    EXPECT_TRUE(tree.warnings.isEmpty());
    EXPECT_NE(Child(Root(), QStringLiteral("New Folder (2)")), nullptr);
}

TEST_F(ShellTreeTest, ContextMenuOffersTheShellVerbsAndRunsTheChosenOne) {
    tree.FillTree();
    QTreeWidgetItem *beta = Child(Root(), QStringLiteral("beta"));
    tree.setCurrentItem(beta);
    // TrackShellMenu will pick the rename action, which starts an in-place edit of beta.
    tree.chooseVerb = QStringLiteral("rename");
    QStringList hints;
    tree.OnPopupHint = [&](QObject *, const QString &hint) { hints << hint; };
    // A right click over beta's row opens its shell menu through the overridden TrackShellMenu.
    Click(tree, tree.visualItemRect(beta).center(), Qt::RightButton);
    EXPECT_TRUE(tree.menuVerbs.contains(QStringLiteral("rename")));
    // The hover of the chosen action reports that verb's hint exactly once.
    EXPECT_EQ(hints, QStringList{"Gives the item a new name."});
    EXPECT_TRUE(tree.IsEditing());
}

TEST_F(ShellTreeTest, AFolderAtTheRootGetsTheShellMenuButTheDesktopNone) {
    tree.FillTree();
    // A real folder at the root of the tree still gets a shell menu, here including copy.
    Click(tree, tree.visualItemRect(Root()).center(), Qt::RightButton);
    EXPECT_TRUE(tree.menuVerbs.contains(QStringLiteral("copy")));
    tree.menuVerbs.clear();
    // Clearing the base folder roots the tree at the Desktop, which offers no menu, so no verbs
    // are recorded.
    tree.BaseFolder().Clear();
    tree.FillTree();
    ASSERT_EQ(Root()->text(0), QStringLiteral("Desktop"));
    Click(tree, tree.visualItemRect(Root()).center(), Qt::RightButton);
    EXPECT_TRUE(tree.menuVerbs.isEmpty());
}

TEST_F(ShellTreeTest, F5RefreshesWithDefaultKeyHandling) {
    tree.FillTree();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("zeta")));
    // With stoDefaultKeyHandling set, F5 refreshes and the folder made after the fill appears.
    TypeKey(tree, Qt::Key_F5);
    EXPECT_EQ(ChildTexts(Root()), (QStringList{"alpha", "beta", "gamma", "zeta"}));
}

TEST_F(ShellTreeTest, OnKeyDownSeesEachKeyOnceTheShortcutsFirstAndMaySwallowThem) {
    tree.FillTree();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("zeta")));
    QList<int> seen;
    // The handler gets the key by reference; setting it to zero swallows the key, so the refresh
    // never runs.
    tree.OnKeyDown = [&](QObject *, int &key, Qt::KeyboardModifiers) {
        seen << key;
        key = 0;
    };
    TypeKey(tree, Qt::Key_F5);
    EXPECT_EQ(seen, QList<int>{Qt::Key_F5});
    EXPECT_EQ(ChildTexts(Root()), (QStringList{"alpha", "beta", "gamma"}));
    // A handler that leaves the key alone lets F5 refresh, and the key is still seen only once.
    tree.OnKeyDown = [&](QObject *, int &key, Qt::KeyboardModifiers) { seen << key; };
    TypeKey(tree, Qt::Key_F5);
    EXPECT_EQ(seen, (QList<int>{Qt::Key_F5, Qt::Key_F5}));
    EXPECT_EQ(ChildTexts(Root()), (QStringList{"alpha", "beta", "gamma", "zeta"}));
    // A key the shell leaves to the framed tree is seen once too.
    TypeKey(tree, Qt::Key_Down);
    EXPECT_EQ(seen, (QList<int>{Qt::Key_F5, Qt::Key_F5, Qt::Key_Down}));
}

TEST_F(ShellTreeTest, AnEmptyBaseFolderRootsTheTreeAtTheDesktopWhoseRootStaysPut) {
    // Clearing the base folder makes the fake namespace's Desktop the root, with Home and Computer
    // beneath it in that order.
    tree.BaseFolder().Clear();
    tree.FillTree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(Root()->text(0), QStringLiteral("Desktop"));
    EXPECT_EQ(ChildTexts(Root()), (QStringList{"Home", "Computer"}));
    EXPECT_FALSE(tree.EditNodeName(Root()));
    // The delete verb on the Desktop returns 1 and leaves its node and caption in place.
    EXPECT_EQ(tree.InvokeNodeVerb(Root(), QStringLiteral("delete")), 1);
    EXPECT_EQ(Root()->text(0), QStringLiteral("Desktop"));
}

TEST_F(ShellTreeTest, AChangeNotificationSchedulesARefresh) {
    tree.FillTree();
    // One notification on a filled tree schedules a refresh rather than running one at once.
    NotifyChange(tree);
    EXPECT_TRUE(tree.RefreshScheduled());
}

TEST_F(ShellTreeTest, TheNotificationOfTheTreesOwnRenameOrNewFolderIsIgnored) {
    struct Case {
        const char *name;
        std::function<void(TestShellTree &)> change;
    };
    const Case cases[] = {
        {"rename",
         [](TestShellTree &shellTree) {
             QTreeWidgetItem *beta = Child(shellTree.topLevelItem(0), QStringLiteral("beta"));
             ASSERT_NE(beta, nullptr);
             ASSERT_TRUE(shellTree.RenameNode(beta, QStringLiteral("bravo")));
         }},
        {"new folder",
         [](TestShellTree &shellTree) {
             ASSERT_TRUE(shellTree.CreateNewFolder());
             // Cancelling keeps the default name, so the only change is the folder's creation.
             ASSERT_TRUE(shellTree.EndEdit(QStringLiteral("New Folder"), false));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree per case, with the fixture's options and base folder, so one case's dropped
        // notification cannot affect the next.
        TestShellTree shellTree;
        shellTree.SetOptions(tree.Options());
        shellTree.BaseFolder().SetPath(dir.path());
        shellTree.FillTree();
        c.change(shellTree);
        // The first notification after the tree's own change is taken as its echo and dropped.
        NotifyChange(shellTree);
        EXPECT_FALSE(shellTree.RefreshScheduled());
        // Only that one is dropped; the next schedules a refresh as usual.
        NotifyChange(shellTree);
        EXPECT_TRUE(shellTree.RefreshScheduled());
    }
}

TEST_F(ShellTreeTest, DroppedFilesAreCopiedIntoTheNodeUnderThePoint) {
    tree.FillTree();
    QTemporaryDir source;
    ASSERT_TRUE(source.isValid());
    QFile file(source.filePath(QStringLiteral("report.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file.fileName())});
    QTreeWidgetItem *gamma = Child(Root(), QStringLiteral("gamma"));
    // The fixture's options leave out stoOleDrop; adding it lets the viewport take drops.
    tree.SetOptions(tree.Options() | stoOleDrop);
    const QPoint at = tree.visualItemRect(gamma).center();
    // Sends enter, move and drop to the viewport in the order of a real drag, checking that each
    // earlier step is accepted.
    const auto dropOnGamma = [&] {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // Control with copy allowed asks for a copy, and the source file is checked to remain
        // afterwards.
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(tree.viewport(), &drop);
        return drop.isAccepted();
    };
    EXPECT_TRUE(dropOnGamma());
    EXPECT_TRUE(QFile::exists(Path("gamma/report.txt")));
    EXPECT_TRUE(QFile::exists(file.fileName()));
    // The same again finds the name taken: the error box names where it was dropped.
    QStringList reported;
    SetHandlerErrorReporter([&](const QString &message) { reported << message; });
    // Its result is not checked: the drop meets the existing report.txt and is reported through
    // the handler rather than thrown.
    dropOnGamma();
    SetHandlerErrorReporter([](const QString &message) {
        ADD_FAILURE() << "handler error: " << message.toStdString();
    });
    EXPECT_EQ(reported, QStringList{"Unable to drop into 'gamma': an item of the same name is "
                                    "there already, and nothing is replaced."});
}

TEST_F(ShellTreeTest, CollapsingAFolderThatHoldsTheSelectionSelectsIt) {
    tree.FillTree();
    QList<QTreeWidgetItem *> changes;
    tree.OnChange = [&](QObject *, QTreeWidgetItem *node) { changes << node; };
    // Selecting deep expands alpha and inner, so collapsing alpha hides the selected node.
    tree.SelectionLocator().SetPath(Path("alpha/inner/deep"));
    QTreeWidgetItem *alpha = Child(Root(), QStringLiteral("alpha"));
    ASSERT_NE(alpha, nullptr);
    ASSERT_EQ(tree.SelectedFolderPath(), Path("alpha/inner/deep"));
    // Drops the changes fired while the path was set, so only those of the collapse are counted.
    changes.clear();
    alpha->setExpanded(false);
    // What is chosen is what is shown: a hidden folder is never the selection.
    EXPECT_EQ(tree.currentItem(), alpha);
    EXPECT_EQ(tree.SelectedFolderPath(), Path("alpha"));
    EXPECT_EQ(tree.SelectionLocator().Path(), Path("alpha"));
    // The collapse fires OnChange once, for alpha.
    EXPECT_EQ(changes, QList<QTreeWidgetItem *>{alpha});
    // Collapsing a folder beside the selection leaves it.
    QTreeWidgetItem *beta = Child(Root(), QStringLiteral("beta"));
    // Beta never held the selection, so expanding and collapsing it leaves the current item alone.
    beta->setExpanded(true);
    beta->setExpanded(false);
    EXPECT_EQ(tree.currentItem(), alpha);
}

TEST_F(ShellTreeTest, ADeviceChangeRefreshesTheTree) {
    // Rooting at the Desktop exposes Computer, whose children are the fake desktop's mounts.
    tree.BaseFolder().Clear();
    tree.FillTree();
    QTreeWidgetItem *computer = Child(Root(), QStringLiteral("Computer"));
    ASSERT_NE(computer, nullptr);
    computer->setExpanded(true);
    // Only the root mount is there to begin with.
    EXPECT_EQ(ChildTexts(computer), QStringList{"/"});
    // After a mount is added and an arrival is dispatched, Computer is re-read before Dispatch
    // returns and lists the new mount by its path.
    desktop.SetMounts({LocalMount(QStringLiteral("/")), LocalMount(Path("gamma"))});
    TKxDeviceChangeHandler::Instance().Dispatch(TKxDeviceChangeHandler::DeviceArrival);
    EXPECT_EQ(ChildTexts(computer), (QStringList{"/", Path("gamma")}));
}

TEST_F(ShellTreeTest, CutOrCopyThenPasteMovesOrCopiesTheFolderIntoTheSelectedOne) {
    tree.FillTree();
    // Makes the named root child current, then sends Control with the key straight to the tree as
    // a shortcut press.
    const auto press = [&](const char *node, int key) {
        tree.setCurrentItem(Child(Root(), QString::fromLatin1(node)));
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(&tree, &event);
    };
    // Cut alpha, then paste into beta: alpha moves below beta with its subtree, and its node
    // leaves the root.
    press("alpha", Qt::Key_X);
    press("beta", Qt::Key_V);
    EXPECT_TRUE(QDir(Path("beta/alpha/inner")).exists());
    EXPECT_FALSE(QDir(Path("alpha")).exists());
    EXPECT_EQ(ChildTexts(Root()), (QStringList{"beta", "gamma"}));
    // Cut files move once; the clipboard names them no more, and a paste says so.
    QStringList reported;
    SetHandlerErrorReporter([&](const QString &message) { reported << message; });
    // A second paste finds nothing left on the clipboard, copies nothing and reports it.
    press("gamma", Qt::Key_V);
    SetHandlerErrorReporter([](const QString &message) {
        ADD_FAILURE() << "handler error: " << message.toStdString();
    });
    EXPECT_FALSE(QDir(Path("gamma/alpha")).exists());
    EXPECT_EQ(reported, QStringList{"Nothing to paste into 'gamma': no files were cut or copied."});
    // Copy gamma, then paste into beta: the copy appears in beta and gamma stays in place.
    press("gamma", Qt::Key_C);
    press("beta", Qt::Key_V);
    EXPECT_TRUE(QDir(Path("beta/gamma")).exists());
    EXPECT_TRUE(QDir(Path("gamma")).exists());
}

// A tree with a linked list: the list shows the folder selected in the tree.
class LinkedShellTreeTest : public ShellTreeTest {
protected:
    void SetUp() override {
        ShellTreeTest::SetUp();
        // Turns off auto-fill and dynamic refresh on the list, so it is filled only through the
        // link and runs no watching.
        list.SetOptions(list.Options() & ~(sloAutoFill | sloDynamicRefresh));
        // The tree is filled before linking, so the linked list starts on the base folder.
        tree.FillTree();
        tree.SetShellList(&list);
    }

    TKxShellList list;
};

TEST_F(LinkedShellTreeTest, TheListFollowsAClickAtOnceAndKeyboardStepsWhenTheyPause) {
    EXPECT_EQ(list.ShellTree(), &tree);
    EXPECT_EQ(list.Folder().Path(), dir.path());
    QTreeWidgetItem *alpha = Child(Root(), QStringLiteral("alpha"));
    const QPoint at = tree.visualItemRect(alpha).center();
    // A mouse click moves the list at once.
    Click(tree, at, Qt::LeftButton);
    EXPECT_EQ(list.Folder().Path(), Path("alpha"));

    // Setting the current item the way keyboard stepping does only schedules the list's update.
    tree.setCurrentItem(Child(Root(), QStringLiteral("beta")));
    EXPECT_TRUE(tree.SelectionScheduled());
    EXPECT_EQ(list.Folder().Path(), Path("alpha"));
    // A change notified meanwhile waits beside it.
    NotifyChange(tree);
    EXPECT_TRUE(tree.RefreshScheduled());
    EXPECT_TRUE(tree.SelectionScheduled());
    // Filling the tree runs the pending selection and brings the list to beta.
    tree.FillTree();
    EXPECT_FALSE(tree.SelectionScheduled());
    EXPECT_EQ(list.Folder().Path(), Path("beta"));
}

TEST_F(LinkedShellTreeTest, OpeningAndLeavingFoldersInTheListMovesTheTree) {
    QTreeWidgetItem *alpha = nullptr;
    // Finds alpha among the list's top-level rows by caption.
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        if (list.topLevelItem(i)->text(0) == QLatin1String("alpha"))
            alpha = list.topLevelItem(i);
    }
    ASSERT_NE(alpha, nullptr);
    // Opening a folder in the list selects it in the tree.
    list.OpenItem(alpha);
    EXPECT_EQ(tree.SelectedFolderPath(), Path("alpha"));
    EXPECT_EQ(list.Folder().Path(), Path("alpha"));
    // GoUp(1) takes the list one level up, and the tree follows back to the base folder.
    list.GoUp(1);
    EXPECT_EQ(tree.SelectedFolderPath(), dir.path());
    EXPECT_EQ(list.Folder().Path(), dir.path());
}

TEST_F(LinkedShellTreeTest, TheListCanLeaveOutTheFoldersThatTheTreeShows) {
    // With sloHideFoldersOfTree, the refill leaves out the folders the tree shows, leaving only
    // notes.txt.
    list.SetOptions(list.Options() | sloHideFoldersOfTree);
    list.Fill();
    QStringList captions;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        captions << list.topLevelItem(i)->text(0);
    EXPECT_EQ(captions, QStringList{"notes.txt"});
}

TEST_F(LinkedShellTreeTest, AListThatLeavesOutTheTreesFoldersHasTheSelectedFolderOpened) {
    struct Case {
        const char *name;
        TKxShellListOptions extra;
        bool expanded;
    };
    const Case cases[] = {
        {"list shows folders", 0, false},
        {"list leaves them to the tree", sloHideFoldersOfTree, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's flag before adding this case's one.
        list.SetOptions((list.Options() & ~sloHideFoldersOfTree) | c.extra);
        tree.FillTree();
        tree.SelectionLocator().SetPath(dir.filePath(QStringLiteral("alpha")));
        QTreeWidgetItem *alpha = tree.currentItem();
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->text(0), QStringLiteral("alpha"));
        // The selected node is expanded only when the list hides the tree's folders, so its
        // subfolders show in the tree instead.
        EXPECT_EQ(alpha->isExpanded(), c.expanded);
    }
}

TEST_F(LinkedShellTreeTest, EitherSideGoingUnlinksTheOther) {
    {
        TKxShellList other;
        other.SetOptions(other.Options() & ~(sloAutoFill | sloDynamicRefresh));
        // Linking a second list to the tree takes the tree away from the first list, whose link
        // drops to null.
        other.SetShellTree(&tree);
        EXPECT_EQ(tree.ShellList(), &other);
        EXPECT_EQ(list.ShellTree(), nullptr);
    }
    // Destroying the second list at the end of the block unlinks it from the tree.
    EXPECT_EQ(tree.ShellList(), nullptr);
    auto second = std::make_unique<TestShellTree>();
    second->SetShellList(&list);
    // Destroying a tree unlinks it from its list as well.
    second.reset();
    EXPECT_EQ(list.ShellTree(), nullptr);
}

// A tree that watches the folders it shows, rooted at a test folder.
class WatchingShellTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char *path : {"alpha/inner", "busy"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(path)));
        // stoDynamicRefresh starts the watching; key handling and menus are not needed here.
        tree.SetOptions(stoVirtualFolders | stoDynamicRefresh);
        tree.BaseFolder().SetPath(dir.path());
    }

    QString Path(const char *relative) const {
        return dir.path() + QLatin1Char('/') + QString::fromLatin1(relative);
    }
    QTreeWidgetItem *Root() const { return tree.topLevelItem(0); }
    // The watches follow the nodes once the event loop has run.
    QStringList Watched() {
        QCoreApplication::processEvents();
        return tree.WatchedFolders();
    }

    QTemporaryDir dir;
    // The only mount is dir itself, unlike the other fixture's filesystem root.
    ScopedDesktop desktop{dir.filePath(QStringLiteral("home")), {LocalMount(dir.path())}};
    TestShellTree tree;
};

TEST_F(WatchingShellTreeTest, OnlyTheFoldersOfExpandedNodesAreWatched) {
    tree.FillTree();
    // After a fill only the base folder is watched, since only the root is expanded.
    EXPECT_EQ(Watched(), QStringList{dir.path()});
    QTreeWidgetItem *alpha = Child(Root(), QStringLiteral("alpha"));
    ASSERT_NE(alpha, nullptr);
    alpha->setExpanded(true);
    // Expanding alpha adds its folder to the watches, and collapsing it removes the folder again.
    EXPECT_EQ(Watched(), (QStringList{dir.path(), Path("alpha")}));
    alpha->setExpanded(false);
    EXPECT_EQ(Watched(), QStringList{dir.path()});
    // A folder made below a collapsed node is not watched for; one beside it is.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("newer")));
    // newer is made beside alpha in the watched base folder; the wait succeeds only once a refresh
    // is scheduled.
    EXPECT_TRUE(ProcessEventsUntil([this] { return tree.RefreshScheduled(); }));
}

TEST_F(WatchingShellTreeTest, ExpandingACollapsedNodeReadsItsFolderAgain) {
    tree.FillTree();
    QTreeWidgetItem *alpha = Child(Root(), QStringLiteral("alpha"));
    ASSERT_NE(alpha, nullptr);
    alpha->setExpanded(true);
    alpha->setExpanded(false);
    // While alpha is collapsed and unwatched, outside is added and inner is removed; re-expanding
    // must read the folder again rather than reuse the old children.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("alpha/outside")));
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("alpha/inner")));
    alpha->setExpanded(true);
    EXPECT_EQ(ChildTexts(alpha), QStringList{"outside"});
}

TEST_F(WatchingShellTreeTest, AFolderThatKeepsChangingDoesNotHoldOffTheRefreshOfAnother) {
    tree.FillTree();
    QTreeWidgetItem *busy = Child(Root(), QStringLiteral("busy"));
    ASSERT_NE(busy, nullptr);
    busy->setExpanded(true);
    // Both the base folder and busy are watched before the churn starts.
    ASSERT_EQ(Watched(), (QStringList{dir.path(), Path("busy")}));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("fresh")));
    // A change every 100 ms in the busy folder, for at most 6 s; the refresh is due 2 s after
    // the first change.
    QDir busyDir(Path("busy"));
    bool shown = false;
    // Each round toggles churn, so busy changes every round; 60 rounds of 100 ms give the
    // six-second bound, three times the two-second refresh delay.
    for (int round = 0; round < 60 && !shown; ++round) {
        ASSERT_TRUE(round % 2 == 0 ? busyDir.mkdir(QStringLiteral("churn"))
                                   : busyDir.rmdir(QStringLiteral("churn")));
        // A local loop runs events for 100 ms so the watcher and the refresh timers can fire.
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        // The loop stops as soon as fresh shows under the root, proving the base folder's refresh
        // was not held off.
        shown = Child(Root(), QStringLiteral("fresh")) != nullptr;
    }
    EXPECT_TRUE(shown);
}

} // namespace
