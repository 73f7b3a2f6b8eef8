// The rules the main window and the popups share, the popups' own, and the
// tray icon's, through fake windows.
#include <gtest/gtest.h>

#include "forms/fake_views.h"
#include "forms/popup_form.h"
#include "forms/tray_icon.h"
#include "forms/web_origin.h"

namespace {

// A popup form on a fake window, as TPopupWindows makes them.
class BrowserFormTest : public ::testing::Test {
 protected:
  BrowserFormTest()
      : popups_([this](TfrmBrowser&, BrowserEngine&) {
          auto view = std::make_unique<fake::Popup>();
          windows_.push_back(view.get());
          return view;
        }) {
    popups_.Open(opener_, "http://127.0.0.1:8080");
  }
  fake::Popup& window(std::size_t i = 0) { return *windows_.at(i); }
  TfrmBrowser& form(std::size_t i = 0) {
    return *static_cast<TfrmBrowser*>(window(i).engine.events);
  }
  // The engine shows a page: its address, then its title.
  void Visit(const std::string& url, std::size_t i = 0) {
    window(i).engine.location = url;
    form(i).WebBrowser1TitleChange("title of " + url);
  }

  fake::FakeEngine opener_;
  std::vector<fake::Popup*> windows_;
  TPopupWindows popups_;
};

TEST_F(BrowserFormTest, TheHistoryKeepsTwentyFourAddressesInTheOrderFirstSeen) {
  for (int i = 1; i <= 25; ++i) Visit("http://a/" + std::to_string(i));
  const std::vector<std::string>& list = window().list;
  ASSERT_EQ(list.size(), 24u);
  EXPECT_EQ(list.front(), "http://a/25");
  EXPECT_EQ(list.back(), "http://a/2") << "the first address seen is the one dropped";
  EXPECT_EQ(window().selected, 0);

  Visit("http://a/10");  // seen before: selected where it stands
  EXPECT_EQ(list.size(), 24u);
  EXPECT_EQ(list.front(), "http://a/25");
  EXPECT_EQ(list[static_cast<std::size_t>(window().selected)], "http://a/10");
  EXPECT_EQ(window().address, "http://a/10");

  Visit("HTTP://A/10");  // letter case makes another address
  EXPECT_EQ(list.front(), "HTTP://A/10");
  EXPECT_EQ(window().caption, "title of HTTP://A/10");
}

TEST_F(BrowserFormTest, ATitleWithoutALocationChangesOnlyTheCaption) {
  Visit("http://a/1");
  window().engine.location = "  ";
  form().WebBrowser1TitleChange("Untitled");
  EXPECT_EQ(window().caption, "Untitled");
  EXPECT_EQ(window().list, std::vector<std::string>{"http://a/1"});
}

TEST_F(BrowserFormTest, AddressBoxKeysWalkTheListAndReturnNavigates) {
  for (const char* url : {"http://a/1", "http://a/2", "http://a/3"}) Visit(url);
  // The list reads a/3, a/2, a/1 with a/3 selected.
  EXPECT_FALSE(form().cboAddressKeyDown(kKeyUp)) << "Up on the first entry goes to the box";
  EXPECT_TRUE(form().cboAddressKeyDown(kKeyDown));
  EXPECT_TRUE(form().cboAddressKeyDown(kKeyRight));
  EXPECT_EQ(window().address, "http://a/1");
  EXPECT_FALSE(form().cboAddressKeyDown(kKeyDown)) << "Down on the last entry goes to the box";
  EXPECT_TRUE(form().cboAddressKeyDown(kKeyLeft));
  EXPECT_EQ(window().address, "http://a/2");
  EXPECT_TRUE(window().engine.calls.empty()) << "walking the list only changes the text";

  form().cboAddressChange("");  // the text was cleared: no entry is selected
  EXPECT_TRUE(form().cboAddressKeyDown(kKeyDown));
  EXPECT_EQ(window().address, "http://a/3");

  window().address = " \t http://typed/ \r\n";
  EXPECT_TRUE(form().cboAddressKeyDown(kKeyReturn));
  EXPECT_FALSE(form().cboAddressKeyDown('A'));
  EXPECT_EQ(window().engine.calls, std::vector<std::string>{"navigate http://typed/"});
}

TEST_F(BrowserFormTest, ButtonsEventsAndProgressReachTheWindow) {
  form().btnHomeClick();
  form().FormKeyDown(kKeyF5);
  form().btnBackClick();
  form().btnStopClick();
  EXPECT_EQ(window().engine.calls,
            (std::vector<std::string>{"navigate http://127.0.0.1:8080", "refresh", "back", "stop"}));
  EXPECT_EQ(window().address, "http://127.0.0.1:8080");

  form().WebBrowser1CommandStateChange(kCommandBack, false);
  form().WebBrowser1CommandStateChange(kCommandForward, true);
  form().WebBrowser1CommandStateChange(3, false);
  EXPECT_EQ(window().enabled,
            (std::map<TToolButton, bool>{{TToolButton::kBack, false}, {TToolButton::kForward, true}}));

  form().WebBrowser1ProgressChange(30, 100);
  EXPECT_TRUE(window().progressVisible);
  EXPECT_EQ(window().progress, 30);
  form().WebBrowser1ProgressChange(-1, 100);
  EXPECT_FALSE(window().progressVisible) << "nothing is loading";
  form().WebBrowser1StatusTextChange("http://a/link");
  EXPECT_EQ(window().status, "http://a/link");
}

TEST(PlacePopup, FollowsWhatThePageAskedFor) {
  const TWindowMetrics metrics{1280, 800, 8, 30, 40, 20};
  TWindowRequest request;  // no position named: 800 × 600, centred, both bars
  TPlacement p = PlacePopup(request, metrics);
  EXPECT_EQ(std::vector<int>({p.left, p.top, p.width, p.height}), std::vector<int>({240, 100, 800, 600}));
  EXPECT_TRUE(p.toolbar && p.statusBar);

  request = {true, 100, 50, 400, 300, false, false, false, false};
  p = PlacePopup(request, metrics);
  EXPECT_EQ(std::vector<int>({p.left, p.top, p.width, p.height}), std::vector<int>({100, 50, 408, 330}));
  EXPECT_FALSE(p.toolbar || p.statusBar);

  request.menuBar = request.toolBar = request.addressBar = true;
  EXPECT_TRUE(PlacePopup(request, metrics).toolbar);
  EXPECT_EQ(PlacePopup(request, metrics).height, 370) << "taller by the tool strip";
  request.addressBar = false;
  EXPECT_FALSE(PlacePopup(request, metrics).toolbar) << "two of the three bars are not enough";
  request.statusBar = true;
  EXPECT_EQ(PlacePopup(request, metrics).height, 350);
}

TEST(SameOrigin, SchemeHostAndPortDecideAndNothingElse) {
  const std::string home = "http://127.0.0.1:8080";
  for (const char* same : {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/a/b.php?c=d#e",
                           "HTTP://127.0.0.1:8080", "http://user:pw@127.0.0.1:8080/"})
    EXPECT_TRUE(SameOrigin(same, home)) << same;
  for (const char* other :
       {"http://127.0.0.1:8081/", "https://127.0.0.1:8080/", "http://127.0.0.2:8080/", "http://127.0.0.1/",
        "http://127.0.0.1:8080.evil.com/", "http://127.0.0.1:8080@evil.com/", "http://evil.com/127.0.0.1:8080",
        "http://evil.com\\@127.0.0.1:8080/", "http://127.0.0.1:80800/", "http://127.0.0.1:80x/", "about:blank",
        "data:text/html,http://127.0.0.1:8080", "127.0.0.1:8080", ""})
    EXPECT_FALSE(SameOrigin(other, home)) << other;
  // A missing port is the scheme's own; host names differ by letter case only in spelling.
  EXPECT_TRUE(SameOrigin("http://Stack.Example/", "http://stack.example:80"));
  EXPECT_TRUE(SameOrigin("https://[::1]/x", "https://[::1]:443"));
  EXPECT_FALSE(SameOrigin("http://[::1]:8080/", "http://[::1]:8081/"));
  EXPECT_FALSE(SameOrigin("about:blank", "about:blank")) << "no host, no origin";
}

TEST_F(BrowserFormTest, APopupShowsOnlyNavigationButtonsAndIsPlacedOnce) {
  EXPECT_EQ(window().caption, "");
  EXPECT_TRUE(window().engine.silent);
  for (int i = 0; i < kToolButtonCount; ++i)
    EXPECT_EQ(window().visible[static_cast<TToolButton>(i)], i < kNavigationButtons) << i;

  window().engine.request = {true, 100, 50, 400, 300, false, false, false, false};
  form().WebBrowser1BeforeNavigate2();
  EXPECT_EQ(window().bounds, std::vector<int>({100, 50, 400, 300}));
  EXPECT_TRUE(window().shown);
  EXPECT_FALSE(window().toolbar);
  window().engine.request.left = 500;
  form().WebBrowser1BeforeNavigate2();
  EXPECT_EQ(window().bounds[0], 100) << "only the first navigation places the window";
}

TEST_F(BrowserFormTest, APopupOpensPopupsWithItsHomeAndClosesOnlyItself) {
  BrowserEngine* engine = form().WebBrowser1NewWindow2();
  ASSERT_EQ(engine, &window(1).engine);
  EXPECT_EQ(form(1).FHomeUrl, "http://127.0.0.1:8080");
  EXPECT_EQ(popups_.Count(), 2u);

  form(1).WebBrowser1Close();
  EXPECT_TRUE(window(1).closed);
  EXPECT_FALSE(window(0).closed);
  EXPECT_EQ(popups_.Count(), 1u);
  popups_.Sweep();
  EXPECT_EQ(popups_.Count(), 1u);
}

class TrayIconTest : public ::testing::Test {
 protected:
  TrayIconTest() {
    auto view = std::make_unique<fake::TrayIcon>(calls_);
    view_ = view.get();
    icon_.SetView(std::move(view));
    icon_.Install("Tip", true, [this] { ++toggles_; });
  }
  void At(std::uint32_t tick) { *view_->tick = tick; }

  std::vector<std::string> calls_;
  fake::TrayIcon* view_ = nullptr;
  TTrayIconMan icon_;
  int toggles_ = 0;
};

TEST_F(TrayIconTest, ADoubleClickTogglesOnceAndOnlyBringsTheWindowForward) {
  EXPECT_EQ(calls_, std::vector<std::string>{"add Tip"});
  At(2000);
  icon_.LeftButtonUp();
  At(2300);  // within the double-click time (500 ms + 55)
  icon_.LeftButtonUp();
  EXPECT_EQ(toggles_, 1);
  EXPECT_EQ(calls_.back(), "front");
  At(2556);
  icon_.LeftButtonUp();
  EXPECT_EQ(toggles_, 2);

  At(100);  // the tick counter wrapped: the next click counts as a first one
  icon_.LeftButtonUp();
  EXPECT_EQ(toggles_, 3);
}

TEST_F(TrayIconTest, TheRightClickMenuTheRestartedTrayAndADisabledIcon) {
  icon_.RightButtonUp();
  EXPECT_EQ(calls_.back(), "menu");
  EXPECT_EQ(toggles_, 0);
  icon_.TaskbarCreated();
  EXPECT_EQ(calls_.back(), "add Tip");

  icon_.SetEnabled(false);  // a modal dialog is open
  const std::size_t before = calls_.size();
  At(9000);
  icon_.LeftButtonUp();
  icon_.RightButtonUp();
  EXPECT_EQ(toggles_, 0);
  EXPECT_EQ(calls_.size(), before);

  icon_.Install("Again", true, {});  // installed already: nothing changes
  icon_.RemoveIcon();
  icon_.RemoveIcon();
  EXPECT_EQ(calls_.back(), "remove");
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "remove"), 1);
}

}  // namespace
