/*
 * Runs an Application on a headless window system and checks the order in which it calls its
 * handlers. The form's handlers, the user event handler and some idle and wait callbacks append
 * text to one shared log, which the tests compare with an expected list. A test usually creates
 * the form, queues events on the window system, then lets Run, ProcessMessages or WaitForMessages
 * deliver them. The application owns the window system, so the fixture's raw pointer to it must
 * not be used once app_ is reset.
 */
#include "platform/app/application.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/headless/headless_window_system.h"

namespace pelmora::platform {
namespace {

using Log = std::vector<std::string>;

// Stands for a component on the form (the display component): it must outlive OnDestroy.
struct Member {
  explicit Member(Log& log) : log(log) {}
  // Runs after the destructor body of the form that holds it and before the Form base is
  // destroyed, so its entry marks the moment the form's members go.
  ~Member() { log.push_back("member gone"); }
  Log& log;
};

const char* ButtonName(MouseButton b) {
  return b == MouseButton::Left ? "L" : b == MouseButton::Right ? "R" : "M";
}

// A form that logs what it is told. For "destroy" to come before "member gone", OnDestroy has to
// be called before destruction of this object starts; a call from the Form destructor would come
// after member_ is gone.
class TestForm : public Form {
 public:
  TestForm(Application& app, Log& log, bool terminateOnCreate = false)
      : Form(app, "Pelmora", 320, 240), log_(log), member_(log) {
    // Set in the constructor body, so "create" can reach the log only if OnCreate is called after
    // the base has been built.
    OnCreate = [this, terminateOnCreate](Form& sender) {
      log_.push_back("create");
      if (terminateOnCreate) sender.App().Terminate();
    };
    OnDestroy = [this](Form&) {
      log_.push_back(std::string("destroy, window ") + (Window() ? "there" : "gone"));
    };
    // Keys are logged as decimal codes, so 'Z' gives "key 90". Of the modifiers, just shift is
    // written.
    OnKeyDown = [this](Form&, uint16_t key, ShiftState shift) {
      log_.push_back("key " + std::to_string(key) + (shift.shift ? " shift" : ""));
    };
    OnMouseDown = [this](Form&, MouseButton b, ShiftState, int32_t x, int32_t y) {
      log_.push_back(std::string("down ") + ButtonName(b) + " " + std::to_string(x) + "," +
                     std::to_string(y));
    };
    OnMouseUp = [this](Form&, MouseButton b, ShiftState, int32_t x, int32_t y) {
      log_.push_back(std::string("up ") + ButtonName(b) + " " + std::to_string(x) + "," +
                     std::to_string(y));
    };
    OnMouseMove = [this](Form&, ShiftState, int32_t x, int32_t y) {
      log_.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    OnPaint = [this](Form&) { log_.push_back("paint"); };
  }

 private:
  Log& log_;
  Member member_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() {
    auto system = std::make_unique<HeadlessWindowSystem>();
    // Taken before the move, which leaves the local pointer empty.
    system_ = system.get();
    app_ = std::make_unique<Application>(std::move(system));
    app_->OnUserEvent = [this](int32_t code) { log_.push_back("user " + std::to_string(code)); };
  }
  TestForm& MakeForm(bool terminateOnCreate = false) {
    // CreateForm supplies the Application argument itself; these are the arguments that follow it.
    return app_->CreateForm<TestForm>(log_, terminateOnCreate);
  }

  // Declared before app_ so that it is destroyed after it: a form still alive when the fixture
  // ends writes its last entries here.
  Log log_;
  HeadlessWindowSystem* system_;
  std::unique_ptr<Application> app_;
};

TEST_F(ApplicationTest, RunDispatchesPendingMessagesThenCallsIdleAgainWhileNotDone) {
  MakeForm();
  system_->PushKey('Z');
  system_->PushMouseMove(5, 6);
  int calls = 0;
  app_->OnIdle = [&](Application& sender, bool& done) {
    EXPECT_EQ(&sender, app_.get());
    EXPECT_TRUE(done);  // the application offers to wait; the handler says otherwise
    log_.push_back("idle");
    done = false;
    // Terminating in the third call stops the loop before a fourth, hence three "idle" entries.
    if (++calls == 3) sender.Terminate();
  };
  app_->Run();
  const Log expected = {
      "create",     "key 90", "move 5,6", "idle", "idle", "idle", "destroy, window there",
      "member gone"};
  EXPECT_EQ(log_, expected);
  EXPECT_TRUE(system_->Waits().empty());  // done = false never waits
  EXPECT_FALSE(system_->Window()->alive);
}

TEST_F(ApplicationTest, IdleLeavingDoneTrueWaitsForTheNextMessage) {
  MakeForm();
  // The queue is empty when the loop starts to wait; this plays the message that arrives
  // meanwhile.
  system_->OnWait = [&](uint32_t) {
    log_.push_back("wait");
    system_->PushKey(27);
  };
  int calls = 0;
  app_->OnIdle = [&](Application& sender, bool&) {
    log_.push_back("idle");
    // Terminates in the second idle call, before the loop would wait again, so one wait is
    // recorded.
    if (++calls == 2) sender.Terminate();
  };
  app_->Run();
  const Log expected = {"create",     "idle", "wait", "key 27", "idle", "destroy, window there",
                        "member gone"};
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(system_->Waits(), std::vector<uint32_t>{WindowSystem::kWaitForever});
}

TEST_F(ApplicationTest, CloseEndsTheRunAndDestroysTheFormBeforeItsMembers) {
  MakeForm();
  system_->PushClose();
  system_->PushKey('A');  // after the close: never reaches the form
  // Logged so that an idle call after the close would show up in the comparison.
  app_->OnIdle = [&](Application&, bool&) { log_.push_back("idle"); };
  app_->Run();
  const Log expected = {"create", "destroy, window there", "member gone"};
  EXPECT_EQ(log_, expected);
  EXPECT_TRUE(app_->Terminated());
  // Run itself has destroyed the form by now; app_ still exists.
  EXPECT_EQ(app_->MainForm(), nullptr);
}

// The form may keep a close from ending the run (its question is asked first); the next close
// it lets pass ends it.
TEST_F(ApplicationTest, AFormMayRefuseAClose) {
  TestForm& form = MakeForm();
  int asked = 0;
  form.OnCloseQuery = [&](Form& sender) {
    EXPECT_EQ(&sender, &form);
    // False for the first close (1 > 1), true for the second (2 > 1).
    return ++asked > 1;
  };
  system_->PushClose();
  system_->PushKey('A');
  app_->ProcessMessages();
  EXPECT_FALSE(app_->Terminated());
  // The refused close does not hold up the key queued behind it.
  EXPECT_EQ(log_.back(), "key 65");
  system_->PushClose();
  app_->ProcessMessages();
  EXPECT_TRUE(app_->Terminated());
  EXPECT_EQ(asked, 2);
}

TEST_F(ApplicationTest, TerminateDuringCreationSkipsTheLoopButStillShutsDownInOrder) {
  // A start-up that fails asks to terminate from inside OnCreate.
  MakeForm(true);
  app_->OnIdle = [&](Application&, bool&) { log_.push_back("idle"); };
  app_->Run();
  const Log expected = {"create", "destroy, window there", "member gone"};
  EXPECT_EQ(log_, expected);
  EXPECT_FALSE(system_->Window()->visible);  // never shown
}

TEST_F(ApplicationTest, DestroyedInOrderWithoutRun) {
  MakeForm();
  // Destroying the application without a run must give the same order of teardown as Run does.
  app_.reset();
  const Log expected = {"create", "destroy, window there", "member gone"};
  EXPECT_EQ(log_, expected);
}

TEST_F(ApplicationTest, AFormWhoseWindowFailedIsNeverCreatedNorDestroyed) {
  system_->FailNextWindow("no room for a window");
  EXPECT_THROW(MakeForm(), std::runtime_error);
  app_.reset();
  // "member gone" shows that the form object had been fully built before its window failed: had
  // the Form constructor thrown, member_ would never have existed.
  EXPECT_EQ(log_, Log{"member gone"});  // no OnCreate, so no OnDestroy either
}

TEST_F(ApplicationTest, ProcessMessagesDispatchesEverythingPendingToTheHandlers) {
  MakeForm();
  ShiftState shift;
  shift.shift = true;
  system_->PushKey('X', shift);
  system_->PushMouseDown(MouseButton::Left, 1, 2);
  system_->PushMouseDown(MouseButton::Right, 3, 4);
  system_->PushMouseUp(MouseButton::Middle, 5, 6);
  // A negative x must arrive with its sign.
  system_->PushMouseMove(-7, 300);
  system_->PushPaint();
  system_->PostUserEvent(42);
  app_->ProcessMessages();
  const Log expected = {"create",   "key 88 shift", "down L 1,2", "down R 3,4",
                        "up M 5,6", "move -7,300",  "paint",      "user 42"};
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(system_->PendingEvents(), 0u);
  EXPECT_TRUE(system_->Waits().empty());  // ProcessMessages never waits
}

TEST_F(ApplicationTest, WaitForMessagesLetsTimePassOrDispatchesWhatArrives) {
  MakeForm();
  // With no message pending, the headless wait moves the clock by the full timeout: 100 + 16 =
  // 116.
  system_->GetClock().Set(100, true);
  app_->WaitForMessages(16);
  EXPECT_EQ(app_->TickCount(), 116u);
  EXPECT_EQ(log_.size(), 1u);  // only "create"

  system_->OnWait = [&](uint32_t) {
    system_->PushKey('P');
    system_->PushPaint();
  };
  app_->WaitForMessages(16);
  const Log expected = {"create", "key 80", "paint"};
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(app_->TickCount(), 116u);  // the messages came before the timeout
}

TEST_F(ApplicationTest, UserEventsPostedFromAnotherThreadArrive) {
  MakeForm();
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) system_->PostUserEvent(i);
  });
  // Joined first so that all 100 events are queued before dispatch. The log has no lock; it is
  // written on this thread, inside ProcessMessages.
  poster.join();
  app_->ProcessMessages();
  ASSERT_EQ(log_.size(), 101u);
  EXPECT_EQ(log_[1], "user 0");
  EXPECT_EQ(log_[100], "user 99");
}

// What a game frame does: its limiter waits for messages until the frame time has passed.
// On the headless system the waits move the frozen clock, so frames run without a display,
// also across the wrap of the tick count.
TEST_F(ApplicationTest, FrameLoopWithALimiterRunsOnTheHeadlessClock) {
  MakeForm();
  // Sixteen ticks below the wrap, so the frames end at 0, 16, 32, 48 and 64.
  system_->GetClock().Set(0xFFFFFFF0u, true);
  uint32_t last = app_->TickCount();
  const uint32_t start = last;
  int frames = 0;
  app_->OnIdle = [&](Application& app, bool& done) {
    // Unsigned subtraction stays right across the wrap: 0 - 0xFFFFFFF0 is 16. The loop is needed
    // because a wait can end early when a message arrives; its condition also keeps the remaining
    // time below from underflowing.
    for (uint32_t now = app.TickCount(); now - last < 16; now = app.TickCount()) {
      app.WaitForMessages(16 - (now - last));
    }
    last = app.TickCount();
    if (++frames == 5) app.Terminate();
    // The limiter has done the waiting, so Run must not wait for a message as well.
    done = false;
  };
  app_->Run();
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(static_cast<uint32_t>(last - start), 80u);
  EXPECT_LT(last, start);  // wrapped
}

TEST_F(ApplicationTest, DesktopServicesAreRecorded) {
  TestForm& form = MakeForm();
  system_->SetWindowPosition(100, 50);
  EXPECT_EQ(form.ClientWidth(), 320);
  EXPECT_EQ(form.ClientHeight(), 240);
  // The client area starts at the window position, with no border added: 100 + 3 and 50 + 4.
  const Point screen = form.ClientToScreen(Point{3, 4});
  EXPECT_EQ(screen.x, 103);
  EXPECT_EQ(screen.y, 54);
  EXPECT_EQ(system_->DesktopBitDepth(), 16);

  app_->SetPointerVisible(false);
  app_->MovePointer(Point{10, 20});
  EXPECT_FALSE(system_->PointerVisible());
  EXPECT_EQ(system_->PointerPosition().x, 10);
  EXPECT_EQ(system_->PointerPosition().y, 20);

  ::testing::internal::CaptureStderr();
  // The colon after "FullScreen" is a full-width, non-ASCII character, so this also checks that
  // the text passes through unchanged.
  app_->ShowWarning("FullScreen：640x480 HighColor(16bit) mode is not available.");
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(system_->Warnings().size(), 1u);
  EXPECT_EQ(system_->Warnings()[0].text,
            "FullScreen：640x480 HighColor(16bit) mode is not available.");
  // Searched for instead of compared, so other output may surround the text.
  EXPECT_NE(err.find("FullScreen：640x480 HighColor(16bit) mode is not available."),
            std::string::npos);
}

}  // namespace
}  // namespace pelmora::platform
