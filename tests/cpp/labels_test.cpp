/*
 * Tests AppState through its labels, tab document state and launch queue. Each test starts from a
 * fresh AppState, so numbering begins at 1.
 */
#include "app_state.h"

#include <gtest/gtest.h>

#include <QSet>

#include <thread>
#include <vector>

namespace orvel {
namespace {

TEST(Labels, windowsAndTabsShareOneCounter) {
  AppState s;
  EXPECT_EQ(s.nextLabel('w'), "w1");
  EXPECT_EQ(s.nextLabel('t'), "t2");
  EXPECT_EQ(s.nextLabel('t'), "t3");
  EXPECT_EQ(s.nextLabel('w'), "w4");
  EXPECT_EQ(s.firstTabLabel(), "t2");
}

TEST(Labels, areUniqueAcrossThreads) {
  AppState s;
  std::vector<std::vector<QString>> got(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      // Each thread appends to its own list, and the outer vector is sized up front, so only
      // AppState is shared.
      for (int k = 0; k < 2000; ++k) got[i].push_back(s.nextLabel(k % 2 ? 't' : 'w'));
    });
  for (auto& t : threads) t.join();
  // Numbers are compared without their letter, so w5 and t5 would count as a repeat; 4 threads
  // times 2000 labels give 8000.
  QSet<QString> numbers;
  for (const auto& list : got)
    for (const QString& l : list) numbers.insert(l.mid(1));
  EXPECT_EQ(numbers.size(), 8000);
}

TEST(DocState, aTabThatHeldADocumentKeepsItsNameAndDocFlag) {
  AppState s;
  s.addWindow("w1");
  s.addTab("t2", TabEntry{"w1"});
  s.insertTab("w1", "t2", -1);
  s.setActiveTab("w1", "t2");
  EXPECT_EQ(s.applyDocState("t2", true, true, "● a.pdf — Orvel", "a.pdf"), "w1");
  // This call clears both flags and the name, yet only dirty follows.
  s.applyDocState("t2", false, false, "Orvel", "");
  const auto list = s.tabList("w1");
  ASSERT_EQ(list.size(), 1);
  EXPECT_TRUE(list[0].doc);
  EXPECT_FALSE(list[0].dirty);
  EXPECT_EQ(list[0].name, "a.pdf");
  EXPECT_TRUE(list[0].active);
  EXPECT_EQ(s.applyDocState("t9", true, true, "x", "y"), "");  // gone: nothing happens
}

TEST(LaunchQueue, holdsRequestsUntilReady) {
  AppState s;
  EXPECT_TRUE(s.queueIfNotReady({{"/a/x.pdf", "x.pdf", "/a"}}));
  // markReady hands over the queue and ends queueing, so the next request is turned down and a
  // second call returns nothing.
  const auto queued = s.markReady();
  ASSERT_EQ(queued.size(), 1);
  EXPECT_EQ(queued[0].name, "x.pdf");
  EXPECT_FALSE(s.queueIfNotReady({{"/a/y.pdf", "y.pdf", "/a"}}));
  EXPECT_TRUE(s.markReady().isEmpty());
}

}  // namespace
}  // namespace orvel
