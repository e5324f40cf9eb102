// The window library stand-in: message queue, keys and focus, message boxes.
#include <gtest/gtest.h>

#include <thread>

#include "platform/advglowbutton/adv_glow_button.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "platform/runtime/exceptions.h"

namespace {

// The form is owned by Application and the controls by the form, so nothing is deleted here. form
// comes first because the other initialisers use it.
struct Window {
  TForm* form = new TForm(&Application);
  TCheckBox* box = new TCheckBox(form);
  TAdvGlowButton* button = new TAdvGlowButton(form);
  std::vector<WORD> keys;
  Window() {
    // The handler captures this, so a Window has to outlive the key messages sent to its form.
    form->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  }
};

}  // namespace

TEST(MessageQueue, KeysGoToTheFocusedControlOrToTheForm) {
  Application.Initialize();
  Window w;
  Application.PostKeyDown(w.form, VK_F2);
  Application.ProcessMessages();
  EXPECT_EQ(w.keys, std::vector<WORD>{VK_F2});

  // The key is still posted to the form, but the focused box takes it, so keys keeps only F2.
  w.box->SetFocus();
  Application.PostKeyDown(w.form, VK_F3, ssShift);
  Application.ProcessMessages();
  EXPECT_EQ(w.keys, std::vector<WORD>{VK_F2});

  // The box still has the focus; KeyPreview alone lets the form see the key as well.
  w.form->KeyPreview = true;
  Application.PostKeyDown(w.form, VK_F3);
  Application.ProcessMessages();
  EXPECT_EQ(w.keys, (std::vector<WORD>{VK_F2, VK_F3}));
}

TEST(MessageQueue, ClicksRunTheirHandlersAndErrorsGoToTheErrorBox) {
  Application.Initialize();
  Application.Title = "Title";
  Window w;
  int clicks = 0;
  w.box->OnClick = [&](TObject*) { ++clicks; };
  // The throwing click stands between two counted ones: clicks reaches 2 only if the queue goes on
  // after an exception.
  w.button->OnClick = [](TObject*) { throw EDatabaseError("boom"); };
  Application.PostClick(w.box);
  Application.PostClick(w.button);
  Application.PostClick(w.box);
  Application.ProcessMessages();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(w.box->Checked);
  ASSERT_EQ(Application.ShownMessages().size(), 1u);
  EXPECT_EQ(Application.ShownMessages()[0].Caption, "Title");
  EXPECT_EQ(Application.ShownMessages()[0].Text, "boom");
  EXPECT_EQ(Application.ShownMessages()[0].Flags, MB_OK | MB_ICONERROR);

  // EAbort ends a handler silently, so the count stays at the one box shown for "boom".
  w.button->OnClick = [](TObject*) { throw EAbort(); };
  Application.PostClick(w.button);
  Application.ProcessMessages();
  EXPECT_EQ(Application.ShownMessages().size(), 1u);
}

TEST(MessageLoop, ClosingTheMainFormEndsIt) {
  Application.Initialize();
  TForm* main = nullptr;
  Application.CreateForm(main);
  // The close may be posted before or after Run starts, and the test must end either way.
  std::thread closer([main] { Application.PostClose(main); });
  Application.Run();
  closer.join();
  EXPECT_TRUE(Application.Terminated());
  EXPECT_TRUE(main->Visible);
}
