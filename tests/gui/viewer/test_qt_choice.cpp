// The viewer's choice dialogs as widgets: results, refusals, help keywords,
// the data type mask over two showings, the list's selection rule, an XYZ
// open answered through the dialogs, and screenshots.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "common/core/ui.hpp"
#include "common/qtui/forms.hpp"
#include "common/qtui/qtui.hpp"
#include "fixtures.hpp"
#include "qt_test_util.hpp"
#include "viewer/core/choices.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/scanquestions.hpp"
#include "viewer/core/seams.hpp"
#include "viewer/core/viewerdoc.hpp"
#include "viewer/ui/choice_dialogs.hpp"

namespace {

using namespace kv;

// A radio button takes a click on its indicator or text only; a layout may
// stretch it far beyond both, so the click goes near its left edge.
void click_radio(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

class ChoiceQt : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetChoices();
    kg::SetAppTitle("KORVAN Sondview");
    kg::SetHelpTipHook([this](const std::string& k) { keywords.push_back(k); });
  }
  void TearDown() override {
    kg::SetHelpTipHook(nullptr);
    Seams() = ViewerSeams{};
    dialogDataFormat = nullptr;
    dialogChooseUnits = nullptr;
    dialogMyListBox = nullptr;
    dialogDataType = nullptr;
    dialogMyRadioGroup = nullptr;
  }
  kgtest::ScriptedUiScope scripted;
  kg::ScriptedUi& ui = scripted.ui;
  std::vector<std::string> keywords;
};

TEST_F(ChoiceQt, ResultsOfTheButtons) {
  TdialogDataFormat fmt;
  EXPECT_EQ(fmt.windowTitle().toStdString(), "Format of Data File");
  ASSERT_TRUE(kgtest::ShowActive(fmt));
  QTest::keyClick(&fmt, Qt::Key_Escape);
  EXPECT_EQ(fmt.result(), kg::mrCancel);
  fmt.show();
  fmt.setResult(kg::mrNone);
  fmt.close();
  EXPECT_EQ(fmt.result(), kg::mrCancel);
  ASSERT_TRUE(kgtest::ShowActive(fmt));
  click_radio(fmt.radioA77);
  QTest::mouseClick(fmt.buttonOK, Qt::LeftButton);
  EXPECT_EQ(fmt.result(), kg::mrOk);
  EXPECT_EQ(Choices().ChosenFormat, 4);

  TdialogMyListBox list;
  list.listboxThings->addItems({QStringLiteral("a.b93"), QStringLiteral("b.b93")});
  ASSERT_TRUE(kgtest::ShowActive(list));
  QTest::mouseClick(list.buttonBrowse, Qt::LeftButton);
  EXPECT_EQ(list.result(), kg::mrBrowse);
}

TEST_F(ChoiceQt, OkWithNothingChosenStaysWithOneWarning) {
  TdialogDataFormat fmt;
  ASSERT_TRUE(kgtest::ShowActive(fmt));
  ui.ExpectBox();
  QTest::mouseClick(fmt.buttonOK, Qt::LeftButton);
  EXPECT_TRUE(fmt.isVisible());
  EXPECT_EQ(ui.BoxTexts(), std::vector<std::string>{"Stop! Choose Data Format!"});

  TdialogMyRadioGroup radio;
  radio.radiogroupOptions->SetItems({"one", "two", "three", "four"});
  ASSERT_TRUE(kgtest::ShowActive(radio));
  EXPECT_EQ(radio.radiogroupOptions->height(), 108);
  EXPECT_EQ(radio.buttonOK->y(), radio.radiogroupOptions->y() + 108 + 12);
  EXPECT_EQ(radio.ClientHeight(), radio.labelNote->height() + 108 + radio.buttonOK->height() + 60);
  ui.ExpectBox();
  QTest::mouseClick(radio.buttonOK, Qt::LeftButton);
  EXPECT_TRUE(radio.isVisible());
  EXPECT_EQ(ui.BoxTexts().back(), "Stop! Choose an Options!");
  click_radio(radio.radiogroupOptions->Button(2));
  QTest::mouseClick(radio.buttonOK, Qt::LeftButton);
  EXPECT_EQ(radio.result(), kg::mrOk);
  EXPECT_EQ(Choices().ChosenRadioText, "three");
  // New items clear the choice.
  radio.radiogroupOptions->SetItems({"x", "y"});
  EXPECT_EQ(radio.radiogroupOptions->ItemIndex(), -1);
}

TEST_F(ChoiceQt, HelpKeywords) {
  TdialogDataFormat fmt;
  ASSERT_TRUE(kgtest::ShowActive(fmt));
  QTest::keyClick(fmt.radioA93, Qt::Key_F1);
  QTest::mouseClick(fmt.buttonHelp, Qt::LeftButton);
  TdialogMyListBox list;
  dialogMyListBox = &list;
  InstallChoiceSeams();
  EXPECT_EQ(list.windowTitle().toStdString(), "Choose Data File To Plot");
  ASSERT_TRUE(kgtest::ShowActive(list));
  QTest::keyClick(list.listboxThings, Qt::Key_F1);
  QTest::mouseClick(list.buttonHelp, Qt::LeftButton);
  EXPECT_EQ(keywords, (std::vector<std::string>{"h_filekd", "h_filekd", "h_listbx", "h_mgnpik"}));
}

TEST_F(ChoiceQt, DataTypeMaskOverTwoShowings) {
  TdialogDataType dt;
  Choices().DataTypeEnable = kDataTypeFlagsAll;
  ASSERT_TRUE(kgtest::ShowActive(dt));
  click_radio(dt.radioFreeAir);
  QTest::mouseClick(dt.buttonOK, Qt::LeftButton);
  EXPECT_EQ(Choices().ChosenDataType, 6);
  EXPECT_EQ(Choices().ChosenDataTypeName, "Free Air Gravity");

  Choices().DataTypeEnable = "11111111111101111111";
  ASSERT_TRUE(kgtest::ShowActive(dt));
  EXPECT_FALSE(dt.radioFreeAir->isEnabled());
  EXPECT_FALSE(dt.radioFreeAir->isChecked());
  ui.ExpectBox();
  QTest::mouseClick(dt.buttonOK, Qt::LeftButton);
  EXPECT_TRUE(dt.isVisible());
  EXPECT_EQ(ui.BoxTexts().back(), "Stop! Choose a Data Type!");
  click_radio(dt.radioTopo);
  click_radio(dt.radioTotMag);  // exclusive by hand
  EXPECT_FALSE(dt.radioTopo->isChecked());
  QTest::mouseClick(dt.buttonOK, Qt::LeftButton);
  EXPECT_EQ(Choices().ChosenDataType, 3);
}

TEST_F(ChoiceQt, ListNeedsASelectedLine) {
  TdialogMyListBox list;
  list.listboxThings->addItems({QStringLiteral("a.b93"), QStringLiteral("b.b93")});
  ASSERT_TRUE(kgtest::ShowActive(list));
  list.listboxThings->setFocus();
  list.listboxThings->setCurrentRow(0, QItemSelectionModel::NoUpdate);  // focus only
  list.listboxThings->clearSelection();
  QTest::mouseClick(list.buttonOK, Qt::LeftButton);
  EXPECT_TRUE(list.isVisible());
  EXPECT_EQ(ui.Beeps(), 1);
  // A double-click below the lines selects nothing.
  QWidget* vp = list.listboxThings->viewport();
  QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(20, vp->height() - 5));
  EXPECT_TRUE(list.isVisible());
  EXPECT_EQ(ui.Beeps(), 2);
  const QRect line = list.listboxThings->visualItemRect(list.listboxThings->item(1));
  QTest::mouseClick(vp, Qt::LeftButton, {}, line.center());
  QTest::mouseDClick(vp, Qt::LeftButton, {}, line.center());
  EXPECT_FALSE(list.isVisible());
  EXPECT_EQ(list.result(), kg::mrOk);
}

// Answers the dialogs of an XYZ open as a user would: kind, parameter,
// units and sign by the given items.
struct XyzAnswers {
  int kind = 0, param = 1, units = 1, sign = 1;
  int operator()(QDialog& d) const {
    d.show();
    if (auto* r = qobject_cast<TdialogMyRadioGroup*>(&d)) {
      click_radio(r->radiogroupOptions->Button(kind));
      QTest::mouseClick(r->buttonOK, Qt::LeftButton);
    } else if (auto* t = qobject_cast<TdialogDataType*>(&d)) {
      click_radio(t->radios[static_cast<std::size_t>(param)]);
      QTest::mouseClick(t->buttonOK, Qt::LeftButton);
    } else if (auto* u = qobject_cast<TdialogChooseUnits*>(&d)) {
      click_radio(u->radiogroupUnits->Button(units));
      click_radio(u->RadioGroupSign->Button(sign));
      QTest::mouseClick(u->buttonOK, Qt::LeftButton);
    }
    return d.result();
  }
};

class XyzOpenQt : public ChoiceQt {
 protected:
  void SetUp() override {
    ChoiceQt::SetUp();
    dialogMyRadioGroup = &radio;
    dialogDataType = &type;
    dialogChooseUnits = &units;
    InstallChoiceSeams();
    path = t / "survey.xyz";
    kxfix::write_file(path, "-70.5 42.25 12.5\n-70.0 42.0 3\n");
  }
  // The viewer's open of an .xyz: the kind question, then the scan.
  bool open(OpenDataState& st) {
    int item = -1;
    if (!Seams().ChooseXyzFormat(kXyzFormatPrompt, item)) return false;
    st.DataFormat = XyzItemToFormat(item);
    st.ChosenFile = path;
    return ScanDataFile(st);
  }
  TdialogMyRadioGroup radio;
  TdialogDataType type;
  TdialogChooseUnits units;
  kxfix::TempDir t{"korvan-choice-qt"};
  std::string path;
};

TEST_F(XyzOpenQt, TextXyzInFeetWithPositiveDepths) {
  kg::ScopedModalHook hook(XyzAnswers{});
  OpenDataState st;
  ASSERT_TRUE(open(st));
  EXPECT_EQ(st.DataFormat, fmtXyzText);
  EXPECT_EQ(st.DataUnitsKind, 3);
  EXPECT_EQ(st.MainValueFactor, -10);
  EXPECT_EQ(st.ValueName, "Depth / Elevation");
  EXPECT_EQ(st.DataMin, -13);
  EXPECT_EQ(radio.labelNote->text().toStdString(), "Please choose Format of XYZ file");
  EXPECT_EQ(units.labelNote->text().toStdString(), "Depth Units of this XYZ File");
  EXPECT_FALSE(type.radioTTime->isEnabled());
}

TEST_F(XyzOpenQt, ThroughARealModalLoop) {
  // No hook: each dialog runs its own exec(); a timer answers the one that
  // is up.
  QTimer answerer;
  answerer.setInterval(20);
  XyzAnswers answers;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) answers(*d);
  });
  answerer.start();
  OpenDataState st;
  ASSERT_TRUE(open(st));
  answerer.stop();
  EXPECT_EQ(st.DataUnitsKind, 3);
  EXPECT_EQ(st.MainValueFactor, -10);
}

TEST_F(XyzOpenQt, CancelEndsTheOpenQuietly) {
  kg::ScopedModalHook hook([](QDialog& d) {
    if (qobject_cast<TdialogDataType*>(&d)) return static_cast<int>(kg::mrCancel);
    return XyzAnswers{}(d);
  });
  OpenDataState st;
  EXPECT_FALSE(open(st));
  EXPECT_TRUE(ui.records.empty());
}

TEST_F(ChoiceQt, Screenshots) {
  const std::string dir = kgtest::ScreenshotDir();
  TdialogDataFormat fmt;
  fmt.setWindowTitle(QString::fromUtf8(kDataFormatViewerCaption));
  TdialogChooseUnits units;
  units.labelNote->setText(QString::fromUtf8(kNoteXyzUnits));
  TdialogMyListBox list;
  list.setWindowTitle(QString::fromUtf8(kListBoxViewerCaption));
  list.listboxThings->addItems({QStringLiteral("HO010001  ho010001.b93"), QStringLiteral("HO010002  ho010002.b93")});
  TdialogDataType type;
  type.labelNote->setText(QString::fromUtf8(kNoteMgd77Param));
  type.radioTopo->setText(QString::fromUtf8(kDepthCaptionMgd77));
  Choices().DataTypeEnable = "11111111111101111111";
  TdialogMyRadioGroup radio;
  radio.labelNote->setText(QString::fromUtf8(kXyzFormatPrompt));
  std::vector<std::string> items(kXyzFormatItems.begin(), kXyzFormatItems.end());
  radio.radiogroupOptions->SetItems(items);
  const std::vector<std::pair<QDialog*, const char*>> shots = {{&fmt, "scan-dataformat.png"},
                                                               {&units, "scan-units.png"},
                                                               {&list, "scan-listbox.png"},
                                                               {&type, "scan-datatype.png"},
                                                               {&radio, "scan-xyzformat.png"}};
  for (const auto& [d, name] : shots) {
    ASSERT_TRUE(kgtest::ShowActive(*d));
    const QImage img = d->grab().toImage();
    EXPECT_TRUE(kgtest::HasTwoColours(img)) << name;
    ASSERT_TRUE(img.save(QString::fromStdString(dir + name))) << name;
    d->hide();
  }
}

}  // namespace
