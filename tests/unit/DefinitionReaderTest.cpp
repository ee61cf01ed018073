// SPDX-License-Identifier: GPL-3.0-or-later
#include "application/TApplication.h"
#include "qt/FirstFrame.h"

#include "Controls.h"
#include "Polling.h"

#include "components/TMenuItem.h"
#include "components/TPopupMenu.h"
#include "components/TTimer.h"
#include "controls/TImage.h"
#include "controls/TLabel.h"
#include "definitions/DefinitionError.h"
#include "forms/TForm.h"
#include "qt/ControlSurface.h"
#include "qt/QtWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a small window from definition text and checks what the reader makes of it: objects,
// properties, fields, handlers, label sizes and error messages. The tests all start from kSample;
// for a broken definition Replace alters one place in it, and BuildError returns the message that
// building then gives. The last test checks that a failed build leaves the window as it was before
// and that the same window can still be built afterwards.
class TSampleForm : public TForm {
public:
  explicit TSampleForm(TComponent* owner) : TForm(owner, "TSampleForm", "sample.form") {}

  // The reader fills these pointers by name as it builds the window; after a failed build they are
  // null again.
  TImage* Image1 = nullptr;
  TLabel* Label1 = nullptr;
  TTimer* Timer1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* N1 = nullptr;
  int clicks = 0;
  int presses = 0;

  // The parameters have to be those of the event. MenuClick takes only the sender, and tying it to
  // OnMouseDown is one of the refused cases below.
  void ImageDown(TObject*, TMouseButton, TShiftState, int, int) { ++presses; }
  void MenuClick(TObject*) { ++clicks; }

protected:
  // The strings are the names the definition uses. The match has to be complete both ways: an
  // object without a field here is refused, and so is a field without an object.
  void DeclareMembers(TFormMembers& m) override {
    m.Field("Image1", Image1);
    m.Field("Label1", Label1);
    m.Field("Timer1", Timer1);
    m.Field("PopupMenu1", PopupMenu1);
    m.Field("N1", N1);
    m.Handler("ImageDown", this, &TSampleForm::ImageDown);
    m.Handler("MenuClick", this, &TSampleForm::MenuClick);
  }
};

// Line numbers below count from this text's first line.
const char* const kSample = R"(object Sample: TSampleForm
  BorderStyle = bsNone
  Color = clBlack
  Caption = 'Sample'
  object Image1: TImage
    Left = 5
    Top = -7
    Width = 40
    Height = 30
    Cursor = crHandPoint
    PopupMenu = PopupMenu1
    OnMouseDown = ImageDown
  end
  object Label1: TLabel
    Left = 10
    Caption = #209#242#224#240#242' 1'
    Font.Height = -20
    Font.Style = [fsBold, fsItalic]
    Font.Color = clLime
    Transparent = True
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 250
  end
  object PopupMenu1: TPopupMenu
    object N1: TMenuItem
      Caption = 'Quit'
      OnClick = MenuClick
    end
  end
end
)";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // Only the first match is replaced, so the text to find has to be long enough to hit the
  // intended line.
  const auto at = text.find(from);
  // A missing text is reported but does not end the test; the definition then goes on unchanged.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// An empty result means that the definition was accepted, which agrees with no expected message.
// Exceptions of another type are not caught and fail the test.
std::string BuildError(const std::string& text) {
  auto form = std::make_unique<TSampleForm>(nullptr);
  try {
    form->BuildFrom("sample.form", text);
  } catch (const EDefinitionError& e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST(DefinitionReader, BuildsEveryObjectWithItsPropertiesFieldsAndHandlers) {
  TSampleForm form(nullptr);
  form.BuildFrom("sample.form", kSample);
  // The build has to have filled the field before the checks below can use the pointer.
  ASSERT_NE(form.Image1, nullptr);
  EXPECT_EQ(form.Image1->Name(), "Image1");
  EXPECT_EQ(Geometry(*form.Image1), QRect(5, -7, 40, 30));
  EXPECT_EQ(form.Image1->Cursor(), crHandPoint);
  // Image1 names the menu before the menu's own object appears in the text, so references are
  // settled only after the objects exist.
  EXPECT_EQ(form.Image1->PopupMenu(), form.PopupMenu1);
  ASSERT_TRUE(form.Image1->OnMouseDown);
  // Calling the event directly needs no mouse or visible window; the count shows that it is tied
  // to this form's own method.
  form.Image1->OnMouseDown(form.Image1, mbLeft, 0, 1, 2);
  EXPECT_EQ(form.presses, 1);

  // Numeric character codes and a quoted part follow each other in the definition and form one
  // caption.
  EXPECT_EQ(form.Label1->Caption(), "Старт 1");
  EXPECT_EQ(form.Label1->Font().Height, -20);
  // The names in brackets are combined into one set of bits.
  EXPECT_EQ(form.Label1->Font().Style, unsigned(fsBold | fsItalic));
  EXPECT_EQ(form.Label1->Font().Color, clLime);
  EXPECT_TRUE(form.Label1->Transparent());

  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(form.Timer1->Interval(), 250);
  ASSERT_EQ(form.PopupMenu1->Items().size(), 1u);
  // N1 is nested in the menu's object, so it is both an item of the menu and a field of the form.
  EXPECT_EQ(form.PopupMenu1->Items()[0], form.N1);
  form.N1->Click();
  EXPECT_EQ(form.clicks, 1);
  EXPECT_EQ(form.BorderStyle(), bsNone);
  EXPECT_EQ(form.Color(), clBlack);
}

// In the definition the caption comes before the font, so a size taken as soon as the caption was
// read would be for the wrong font. The label made by hand gets its font first and serves as the
// measure.
TEST(DefinitionReader, SizesALabelOnceItsCaptionAndFontAreAllRead) {
  TSampleForm form(nullptr);
  form.BuildFrom("sample.form", kSample);
  TLabel byHand(nullptr);
  byHand.SetFont(form.Label1->Font());
  byHand.SetCaption(form.Label1->Caption());
  EXPECT_EQ(Size(*form.Label1), Size(byHand));
  // A new label is 65 wide, so a greater width shows that it was really measured.
  EXPECT_GT(form.Label1->Width(), 65);

  // Told not to size itself, a label keeps the size its definition gives it.
  TSampleForm fixed(nullptr);
  // The extra lines go in after the last property of Label1. Without AutoSize = False the width
  // and height would give way to the measured size.
  fixed.BuildFrom("sample.form", Replace(kSample, "    Transparent = True\n",
                                         "    Transparent = True\n    AutoSize = False\n"
                                         "    Width = 88\n    Height = 129\n"));
  EXPECT_EQ(Size(*fixed.Label1), QSize(88, 129));
  // A new caption must not bring the automatic sizing back either.
  fixed.Label1->SetCaption("12");
  EXPECT_EQ(Size(*fixed.Label1), QSize(88, 129));
}

// At start-up a label is measured once the splash is on screen: until then it keeps the size it
// was made with, and afterwards it has the size it would have had at once.
TEST(DefinitionReader, LeavesMeasuringALabelUntilTheFirstFrameAtStartUp) {
  // Built before the hold begins, so its label is measured at once and gives the size to compare
  // with.
  TSampleForm measured(nullptr);
  measured.BuildFrom("sample.form", kSample);

  // The hold applies to the whole program and not to one form; it lasts until FirstFrameShown is
  // called below.
  HoldWorkUntilFirstFrame();
  TSampleForm held(nullptr);
  held.BuildFrom("sample.form", kSample);
  // The size a label is made with, though its caption and font have already been read.
  EXPECT_EQ(Size(*held.Label1), QSize(65, 13));
  auto* gone = new TSampleForm(nullptr);
  gone->BuildFrom("sample.form", kSample);
  // This form goes while its label still waits to be measured. The work held for it has to go too,
  // or FirstFrameShown would reach a destroyed label.
  delete gone;
  FirstFrameShown();
  EXPECT_EQ(Size(*held.Label1), Size(*measured.Label1));

  // Once the first frame is shown, work is no longer held back.
  TSampleForm later(nullptr);
  later.BuildFrom("sample.form", kSample);
  EXPECT_EQ(Size(*later.Label1), Size(*measured.Label1));
}

TEST(DefinitionReader, RefusesBrokenDefinitionsWithTheLineAndTheName) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // A std::string is needed for cutting off the last "end", which leaves Sample itself open.
  const std::string s = kSample;
  const Case cases[] = {
      {"unknown kind", Replace(s, "Label1: TLabel", "Label1: TLabell"),
       "sample.form, line 14: unknown kind 'TLabell' of object 'Label1'"},
      {"unknown property", Replace(s, "    Width = 40", "    Widht = 40"),
       "sample.form, line 8: unknown property 'Widht' of 'Image1' (TImage)"},
      {"string for a number", Replace(s, "Left = 5", "Left = 'five'"),
       "sample.form, line 6: property 'Left' of 'Image1': expected a number, found the string 'five'"},
      {"unknown value", Replace(s, "crHandPoint", "crHandPointer"),
       "sample.form, line 10: property 'Cursor' of 'Image1': expected one of crDefault"},
      {"not a boolean", Replace(s, "Transparent = True", "Transparent = Yes"),
       "sample.form, line 20: property 'Transparent' of 'Label1': expected True or False, found the name Yes"},
      {"unknown colour", Replace(s, "Font.Color = clLime", "Font.Color = clLemon"),
       "sample.form, line 19: property 'Font.Color' of 'Label1': expected a colour, found the name clLemon"},
      {"unknown style", Replace(s, "fsItalic", "fsOblique"),
       "sample.form, line 18: property 'Font.Style' of 'Label1': expected one of fsBold"},
      {"unknown handler", Replace(s, "OnMouseDown = ImageDown", "OnMouseDown = ImageUp"),
       "sample.form, line 12: property 'OnMouseDown' of 'Image1': the window has no handler 'ImageUp'"},
      {"handler of another event", Replace(s, "OnMouseDown = ImageDown", "OnMouseDown = MenuClick"),
       "sample.form, line 12: property 'OnMouseDown' of 'Image1': handler 'MenuClick' does not take this event's "
       "arguments"},
      {"no field of that name", Replace(s, "object Label1: TLabel", "object Label2: TLabel"),
       "sample.form, line 14: the window has no field 'Label2' for object 'Label2' (TLabel)"},
      {"field of another kind", Replace(s, "object Timer1: TTimer", "object Timer1: TLabel"),
       "sample.form, line 22: field 'Timer1' is of another kind for object 'Timer1' (TLabel)"},
      {"object missing", Replace(s, "  object Timer1: TTimer\n    Enabled = False\n    Interval = 250\n  end\n", ""),
       "sample.form, line 1: field 'Timer1' has no object in the definition"},
      {"reference to nothing", Replace(s, "PopupMenu = PopupMenu1", "PopupMenu = PopupMenu9"),
       "sample.form, line 11: property 'PopupMenu' of 'Image1': no object named 'PopupMenu9' of the right kind"},
      {"child where none fits",
       Replace(s, "    Interval = 250\n", "    Interval = 250\n    object N1: TMenuItem\n    end\n"),
       "sample.form, line 25: 'N1' (TMenuItem) cannot be placed inside 'Timer1'"},
      {"window of another kind", Replace(s, "Sample: TSampleForm", "Sample: TOtherForm"),
       "sample.form, line 1: the window is of kind 'TOtherForm', expected 'TSampleForm'"},
      {"missing end", s.substr(0, s.rfind("end")), "sample.form, line 1: object 'Sample' has no 'end'"},
      {"string not closed", Replace(s, "'Quit'", "'Quit"), "sample.form, line 28: string not closed on its line"},
      {"no equals sign", Replace(s, "Interval = 250", "Interval 250"), "sample.form, line 24: expected '='"},
      {"odd hex digits", Replace(s, "Caption = 'Sample'", "Caption = {ABC}"),
       "sample.form, line 4: binary data has an odd number of hex digits"},
      {"number too large", Replace(s, "Interval = 250", "Interval = 99999999999"),
       "sample.form, line 24: number out of range"},
      {"width beyond any screen", Replace(s, "Width = 40", "Width = 2147483647"),
       "sample.form, line 8: property 'Width' of 'Image1': expected a number from 0 to 32767, found the number "
       "2147483647"},
      {"negative height", Replace(s, "Height = 30", "Height = -1"),
       "sample.form, line 9: property 'Height' of 'Image1': expected a number from 0 to 32767, found the number -1"},
      {"position beyond any screen", Replace(s, "Top = -7", "Top = -40000"),
       "sample.form, line 7: property 'Top' of 'Image1': expected a number from -32768 to 32767, found the number "
       "-40000"},
      {"window wider than any screen", Replace(s, "  BorderStyle = bsNone\n", "  ClientWidth = 99999\n"),
       "sample.form, line 2: property 'ClientWidth' of 'Sample': expected a number from 0 to 32767, found the number "
       "99999"},
      {"picture not among the assets", Replace(s, "    Cursor = crHandPoint\n", "    Picture = 'nope.bmp'\n"),
       "sample.form, line 10: property 'Picture' of 'Image1': no picture 'nope.bmp' among the assets"},
  };
  for (const Case& c : cases) {
    const std::string error = BuildError(c.text);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix. It lets an expected message stop early, as in "expected one of crDefault", where the
    // list of names goes on.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << "\n  got:      " << error << "\n  expected: " << c.message;
  }
}

TEST(DefinitionReader, AWindowIsBuiltWholeOrNotAtAll) {
  // Failures early, in the middle, in the last object and once every object exists.
  const std::string s = kSample;
  // The fault in Label1's kind comes when Image1 already exists, so there is something to undo. A
  // menu that is not found and a missing Timer1 come to light only after the whole text has been
  // read.
  const std::string broken[] = {
      Replace(s, "Label1: TLabel", "Label1: TNope"),
      Replace(s, "Transparent = True", "Transparent = Yes"),
      Replace(s, "OnClick = MenuClick", "OnClick = Nothing"),
      Replace(s, "PopupMenu = PopupMenu1", "PopupMenu = PopupMenu9"),
      Replace(s, "object Timer1: TTimer\n    Enabled = False\n    Interval = 250\n  end\n", ""),
  };
  for (const std::string& text : broken) {
    // BuildError is of no use here, because the form has to outlive the failure to be examined.
    TSampleForm form(nullptr);
    EXPECT_THROW(form.BuildFrom("sample.form", text), EDefinitionError);
    EXPECT_TRUE(form.Components().empty());
    // The controls have to leave the layer as well as the list of components, or it would go on
    // painting and finding them.
    EXPECT_EQ(form.Layer().Controls().size(), 0u);
    // The fields have different pointer types; as void* they fit into one list.
    for (void* field :
         {(void*)form.Image1, (void*)form.Label1, (void*)form.Timer1, (void*)form.PopupMenu1, (void*)form.N1})
      EXPECT_EQ(field, nullptr);
    // What the definition set on the window itself is back as it was.
    EXPECT_EQ(form.BorderStyle(), bsSizeable);
    // The sample sets its border, colour and caption before its first object, so they had all been
    // changed when each of these builds failed.
    EXPECT_EQ(form.Color(), clBtnFace);
    EXPECT_EQ(form.Caption(), "");
    // Checked apart from the caption, because the native window carries a title even when the
    // caption is empty.
    EXPECT_EQ(QtWindowOf(form).windowTitle(), QStringLiteral("Tabula"));
    // The same window builds whole from a sound definition afterwards.
    form.BuildFrom("sample.form", kSample);
    // The form counts all five named objects, N1 among them, although it lies inside the menu.
    EXPECT_EQ(form.Components().size(), 5u);
    // A single item shows that nothing from the failed attempt was left in the menu.
    EXPECT_EQ(form.PopupMenu1->Items().size(), 1u);
  }
}
