#include "setup/addresslist.h"

#include "setup/textrules.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The list order as the form defines it: passes of neighbour swaps where the left one is above.
void bubbleSort(QStringList &list) {
    for (qsizetype pass = 1; pass < list.size(); ++pass) {
        for (qsizetype i = 0; i + 1 < list.size(); ++i) {
            if (CompareIpTexts(list[i], list[i + 1]) == 1)
                list.swapItemsAt(i, i + 1);
        }
    }
}

TEST(SortIpList, GivesTheNeighbourSwapOrderOnRandomLists) {
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        // Small octet ranges make lists with shared prefixes; the top octet crosses 127.
        std::uniform_int_distribution<int> size(0, 40);
        std::uniform_int_distribution<int> octet(round % 2 ? 0 : 120, round % 2 ? 255 : 136);
        QStringList list;
        for (int n = size(random); list.size() < n;) {
            AddUniqueIp(list, QStringLiteral("%1.%2.%3.%4")
                                  .arg(octet(random))
                                  .arg(octet(random) % 3)
                                  .arg(octet(random) % 2)
                                  .arg(octet(random)));
        }
        QStringList expected = list;
        bubbleSort(expected);
        SortIpList(list);
        ASSERT_EQ(list, expected) << "round " << round;
    }
}

TEST(SortIpList, SortsUnsignedAndPutsNonAddressesLast) {
    QStringList list{"200.0.0.1", "bad", "10.0.0.2", "9.255.255.255", "128.0.0.0", "other"};
    SortIpList(list);
    EXPECT_EQ(list,
              (QStringList{"9.255.255.255", "10.0.0.2", "128.0.0.0", "200.0.0.1", "bad", "other"}));
}

TEST(AddUniqueIp, AddsATextOnce) {
    QStringList list{"10.0.0.1"};
    EXPECT_FALSE(AddUniqueIp(list, "10.0.0.1"));
    EXPECT_TRUE(AddUniqueIp(list, "9.0.0.1"));
    EXPECT_EQ(list, (QStringList{"10.0.0.1", "9.0.0.1"}));
}

// Adding many at once finds the same duplicates as adding one by one: whole texts, without
// regard to letter case, also beyond ASCII (Kelvin sign and k, A and a with ring), and texts
// that only look alike stay apart (sharp s and ss, a prefix).
TEST(AddUniqueIps, FindsTheDuplicatesThatAddingOneByOneFinds) {
    const QStringList listed{"10.0.0.1", "Abc", QString::fromUtf8("\u00C5")};
    const QStringList texts{"10.0.0.1",
                            "abc",
                            "ABC",
                            QString::fromUtf8("\u00E5"),
                            QString::fromUtf8("\u212A"),
                            "k",
                            "K",
                            QString::fromUtf8("\u00DF"),
                            "ss",
                            "SS",
                            "10.0.0.10",
                            "10.0.0",
                            "10.0.0.10"};
    QStringList oneByOne = listed;
    bool anyAdded = false;
    for (const QString &text : texts)
        anyAdded = AddUniqueIp(oneByOne, text) || anyAdded;
    QStringList atOnce = listed;
    EXPECT_EQ(AddUniqueIps(atOnce, texts), anyAdded);
    EXPECT_EQ(atOnce, oneByOne);
    EXPECT_EQ(atOnce, (QStringList{"10.0.0.1", "Abc", QString::fromUtf8("\u00C5"),
                                   QString::fromUtf8("\u212A"), QString::fromUtf8("\u00DF"), "ss",
                                   "10.0.0.10", "10.0.0"}));
    EXPECT_FALSE(AddUniqueIps(atOnce, {"ABC", "SS", "10.0.0.1"}));
}

TEST(JoinListItems, JoinsWithCommaAndBlank) {
    EXPECT_EQ(JoinListItems({}), "");
    EXPECT_EQ(JoinListItems({"1.1.1.1"}), "1.1.1.1");
    EXPECT_EQ(JoinListItems({"1.1.1.1", "2.2.2.2"}), "1.1.1.1, 2.2.2.2");
}

TEST(FillIpList, KeepsValidAddressesOnceAndSorted) {
    QStringList list;
    FillIpList(list, " 192.168.0.1,10.0.0.1 , 10.0.0.1, bad, 300.1.1.1 010.000.0.1 9.9.9.9,, ");
    EXPECT_EQ(list, (QStringList{"9.9.9.9", "10.0.0.1", "192.168.0.1"}));

    // Spellings of one address are one row; rows already listed stay, each address once.
    list = {"10.0.0.2"};
    FillIpList(list, "0x0A.0.0.1, 10.0.0.01, $a.0.0.2, 10.0.0.1, 0X0a.0.0.3");
    EXPECT_EQ(list, (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));

    list.clear();
    FillIpList(list, " ");
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
