/*
 * Builds the plot options dialog and the floating colour legend over the PlotOptionsModel held in
 * Doc().Options. A control change calls the model's handler, which returns an OptionsEffect. Apply
 * then rewrites every widget from the model through SyncFromModel, sounds the effect's beeps and
 * shows its error boxes. SyncFromModel sets syncing_ and blocks signals so that writing values
 * back does not re-enter the handlers, and it ends by repainting the legend from the same model.
 * FormCreate stores font-based bar sizes in the model, and PaintBar later uses them to size the
 * bar image.
 */
#include "viewer/ui/plotoptions_dialog.hpp"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "common/core/ui.hpp"
#include "common/qtui/canvas.hpp"
#include "common/qtui/qtui.hpp"
#include "viewer/core/viewerdoc.hpp"

namespace kv {

// Null until CreateForm runs, which is why SyncFromModel checks formLegend before painting.
TdialogPlotOptions* dialogPlotOptions = nullptr;
TformLegend* formLegend = nullptr;

// ---- Legend -----------------------------------------------------------------------

TformLegend::TformLegend(QWidget* parent) : DialogForm(parent) {
  setWindowTitle(QStringLiteral("Legend"));
  // Kept on top and non-modal, so the legend stays visible while other windows are used.
  SetStayOnTop(true);
  SetHelpKeyword("h_howsd");
  setModal(false);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(4, 4, 4, 4);
  labelUnits = new QLabel(this);
  imageColorbar = new QLabel(this);
  col->addWidget(labelUnits);
  col->addWidget(imageColorbar);
}

void TformLegend::FormShow() {
  adjustSize();
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect g = s->geometry();
    // Placed at the primary screen's right edge, centred vertically. A legend 120 pixels tall on a
    // 1080-pixel screen has its top at 540 - 60 = 480.
    move(g.width() - width(), g.height() / 2 - height() / 2);
  }
}

void TformLegend::PaintBar(const PlotOptionsModel& m) {
  labelUnits->setText(kg::QStr(m.LegendUnits));
  // Two extra pixels each way around the model's bar size. The white fill shows wherever no band
  // or label paints.
  BarImage = QImage(m.BarWidth + 2, m.BarHeight + 2, QImage::Format_RGB32);
  BarImage.fill(Qt::white);
  {
    // Scoped, so the painter finishes before the image is turned into a pixmap below.
    QPainter p(&BarImage);
    p.setPen(Qt::NoPen);
    // Each rect is a 50-pixel-wide band running from its top to its bottom. A rect with top 10 and
    // bottom 25 fills rows 10 to 24.
    for (const ColorBarRect& r : m.Bar.rects) p.fillRect(QRect(0, r.top, 50, r.bottom - r.top), kg::ToQColor(r.color));
    p.setPen(QPen(Qt::black, 3));
    QFont f = font();
    p.setFont(f);
    const QFontMetrics fm(f);
    for (const ColorBarLabel& l : m.Bar.labels) {
      // A short tick from x 50 to 53, at the bands' right edge, drawn with the 3-pixel pen.
      p.drawLine(50, l.tickY, 53, l.tickY);
      // textY is the top of the text, so the ascent is added to get the baseline that drawText
      // expects.
      p.drawText(l.textX, l.textY + fm.ascent(), kg::QStr(l.text));
    }
  }
  imageColorbar->setPixmap(QPixmap::fromImage(BarImage));
  // A fixed size, so the layout and the adjustSize in FormShow follow the bar image.
  imageColorbar->setFixedSize(BarImage.size());
}

// ---- Options dialog -------------------------------------------------------------

namespace {
QSpinBox* Spin(QWidget* parent, int lo, int hi) {
  auto* s = new QSpinBox(parent);
  s->setRange(lo, hi);
  // With keyboard tracking off, valueChanged fires only once typing is finished. The model
  // therefore never sees a partial number, such as 1 on the way to typing 150.
  s->setKeyboardTracking(false);
  return s;
}
QScrollBar* Bar(QWidget* parent, int hi) {
  auto* b = new QScrollBar(Qt::Horizontal, parent);
  // The range is inclusive: 0 to hi.
  b->setRange(0, hi);
  b->setMinimumWidth(120);
  return b;
}
}  // namespace

TdialogPlotOptions::TdialogPlotOptions(QWidget* parent) : DialogForm(parent) {
  setWindowTitle(QStringLiteral("Plot Data Parameters"));
  SetHelpKeyword("h_sdopt");
  auto* top = new QVBoxLayout(this);

  auto* panel = new QGroupBox(this);
  auto* pl = new QVBoxLayout(panel);
  labelRange = new QLabel(panel);
  labelMinValue = new QLabel(panel);
  labelMaxValue = new QLabel(panel);
  labelUnits = new QLabel(panel);
  // Kept hidden, and SyncFromModel writes no text to it.
  labelUnits->hide();
  for (QLabel* l : {labelRange, labelMinValue, labelMaxValue, labelUnits}) pl->addWidget(l);
  top->addWidget(panel);

  auto* row = new QHBoxLayout;
  auto* gContour = new QGroupBox(QStringLiteral("Contour Interval"), this);
  auto* gcl = new QHBoxLayout(gContour);
  spineditContour = Spin(gContour, 1, 500);
  labelContour = new QLabel(gContour);
  gcl->addWidget(spineditContour);
  gcl->addWidget(labelContour);
  row->addWidget(gContour);
  auto* gRange = new QGroupBox(QStringLiteral("Range of Legend Colors"), this);
  auto* grl = new QHBoxLayout(gRange);
  // The start, end and split spins all share the symmetric range of ±kRangeSpinLimit.
  spineditStartContour = Spin(gRange, -kRangeSpinLimit, kRangeSpinLimit);
  labelStartContour = new QLabel(gRange);
  spineditEndContour = Spin(gRange, -kRangeSpinLimit, kRangeSpinLimit);
  labelEndContour = new QLabel(gRange);
  for (QWidget* w : std::initializer_list<QWidget*>{spineditStartContour, labelStartContour, spineditEndContour, labelEndContour})
    grl->addWidget(w);
  row->addWidget(gRange);
  top->addLayout(row);

  auto* gColors = new QGroupBox(QStringLiteral("Legend Colors"), this);
  auto* gcol = new QHBoxLayout(gColors);
  groupStyle = new kg::RadioGroup(gColors);
  // The item order must match ColorStyle's values, because the button index is cast to ColorStyle
  // and m.Checked is cast back to the index.
  groupStyle->SetItems({"11 Basic Colors", " Shades of Blue", " All Colors", "Land/Sea Split"});
  gcol->addWidget(groupStyle);
  auto* hsl = new QGridLayout;
  labelStartHue = new QLabel(QStringLiteral("Start Hue"), gColors);
  labelEndHue = new QLabel(QStringLiteral("End Hue"), gColors);
  labelSat = new QLabel(QStringLiteral("Saturation"), gColors);
  labelLum = new QLabel(QStringLiteral("Luminance"), gColors);
  // Hue bars run 0 to 360; saturation and luminance bars run 0 to 100.
  hsbStartHue = Bar(gColors, 360);
  hsbEndHue = Bar(gColors, 360);
  hsbSat = Bar(gColors, 100);
  hsbLum = Bar(gColors, 100);
  editStartHue = new QLineEdit(gColors);
  editEndHue = new QLineEdit(gColors);
  editSat = new QLineEdit(gColors);
  editLum = new QLineEdit(gColors);
  QLabel* labels[] = {labelStartHue, labelEndHue, labelSat, labelLum};
  QScrollBar* bars[] = {hsbStartHue, hsbEndHue, hsbSat, hsbLum};
  QLineEdit* edits[] = {editStartHue, editEndHue, editSat, editLum};
  // Grid row i holds one label, its bar and its edit.
  for (int i = 0; i < 4; ++i) {
    edits[i]->setMaximumWidth(50);
    hsl->addWidget(labels[i], i, 0);
    hsl->addWidget(bars[i], i, 1);
    hsl->addWidget(edits[i], i, 2);
  }
  // The split spin sits in row 4, under the bars, and is shown only when the model's SplitVisible
  // is set.
  spineditSplitContour = Spin(gColors, -kRangeSpinLimit, kRangeSpinLimit);
  labelSplitContour = new QLabel(QStringLiteral("land/sea contour"), gColors);
  hsl->addWidget(spineditSplitContour, 4, 1);
  hsl->addWidget(labelSplitContour, 4, 2);
  gcol->addLayout(hsl);
  top->addWidget(gColors);

  auto* row2 = new QHBoxLayout;
  radiogroupPixPer = new kg::RadioGroup("Plotted Data Value Size", this);
  // The item order gives PixIndex 0 to 4, for 1 to 5 pixels per side.
  radiogroupPixPer->SetItems({"  1  Pixel", "  4  Pixels ( 2 X 2 )", "  9  Pixels ( 3 X 3 )", " 16 Pixels ( 4 X 4 )",
                              " 25 Pixels [ 5 X 5 ]"});
  row2->addWidget(radiogroupPixPer);
  auto* gFeatures = new QGroupBox(this);
  auto* gfl = new QVBoxLayout(gFeatures);
  chkbxFeatures = new QCheckBox(gFeatures);
  gfl->addWidget(chkbxFeatures);
  row2->addWidget(gFeatures);
  top->addLayout(row2);

  auto* buttons = new QHBoxLayout;
  buttonOK = new QPushButton(QStringLiteral("&OK"), this);
  buttonOK->setDefault(true);
  buttonDefault = new QPushButton(QStringLiteral("&Defaults"), this);
  buttonSetContours = new QPushButton(QStringLiteral("Set &Contours"), this);
  buttonHelp = new QPushButton(QStringLiteral("Help"), this);
  for (QPushButton* b : {buttonOK, buttonDefault, buttonSetContours, buttonHelp}) buttons->addWidget(b);
  top->addLayout(buttons);

  // Handlers. Spin refusals show their boxes after the spin's own event.
  auto queued = [this](const OptionsEffect& fx) {
    // The widgets are synced at once. fx is then copied into the timer lambda, because it is a
    // temporary from the handler call.
    SyncFromModel();
    if (fx.beeps == 0 && fx.errors.empty()) return;
    // Apply runs on the next event-loop pass and syncs again before its beeps and boxes.
    QTimer::singleShot(0, this, [this, fx] { Apply(fx); });
  };
  connect(spineditContour, &QSpinBox::valueChanged, this, [this, queued](int v) {
    // syncing_ drops any changes that SyncFromModel itself causes.
    if (!syncing_) kg::Guard("spineditContourChanged", [&] { queued(Model().spineditContourChanged(v)); });
  });
  connect(spineditStartContour, &QSpinBox::valueChanged, this, [this, queued](int v) {
    if (!syncing_) kg::Guard("spineditStartContourChanged", [&] { queued(Model().spineditStartContourChanged(v)); });
  });
  connect(spineditEndContour, &QSpinBox::valueChanged, this, [this, queued](int v) {
    if (!syncing_) kg::Guard("spineditEndContourChanged", [&] { queued(Model().spineditEndContourChanged(v)); });
  });
  connect(spineditSplitContour, &QSpinBox::valueChanged, this, [this, queued](int v) {
    if (!syncing_) kg::Guard("spineditSplitContourChanged", [&] { queued(Model().spineditSplitContourChanged(v)); });
  });
  for (int i = 0; i < 4; ++i) {
    if (QRadioButton* b = groupStyle->Button(i))
      connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
        // toggled also fires for the button being turned off; only the button turned on acts.
        if (!on || syncing_) return;
        kg::Guard("radioStyleClick", [&] {
          // Checked is set before the handler runs, so the handler already sees the new style.
          Model().Checked = static_cast<ColorStyle>(i);
          Apply(Model().radioStyleClick(static_cast<ColorStyle>(i)));
        });
      });
  }
  auto scroll = [this](QScrollBar* b, OptionsEffect (PlotOptionsModel::*h)(int)) {
    auto run = [this, b, h] {
      if (!syncing_) kg::Guard("hsbScroll", [&] { Apply((Model().*h)(b->sliderPosition())); });
    };
    // Clicks on the arrows or the track run the handler on the next event-loop pass, which reads
    // the bar's sliderPosition then.
    connect(b, &QScrollBar::actionTriggered, this, [run](int) { QTimer::singleShot(0, run); });
    // During a drag the handler runs at once with the live slider position, so the values follow
    // the drag.
    connect(b, &QScrollBar::sliderMoved, this, [run](int) { run(); });
  };
  scroll(hsbStartHue, &PlotOptionsModel::hsbStartHueScroll);
  scroll(hsbEndHue, &PlotOptionsModel::hsbEndHueScroll);
  scroll(hsbSat, &PlotOptionsModel::hsbSatScroll);
  scroll(hsbLum, &PlotOptionsModel::hsbLumScroll);
  auto edit = [this](QLineEdit* e, OptionsEffect (PlotOptionsModel::*h)(const std::string&)) {
    // textEdited fires only for typing, not for the setText calls in SyncFromModel, so synced text
    // does not loop back into the model.
    connect(e, &QLineEdit::textEdited, this, [this, h](const QString& t) {
      if (!syncing_) kg::Guard("editChange", [&] { Apply((Model().*h)(kg::StdStr(t))); });
    });
  };
  edit(editStartHue, &PlotOptionsModel::editStartHueChange);
  edit(editEndHue, &PlotOptionsModel::editEndHueChange);
  edit(editSat, &PlotOptionsModel::editSatChange);
  edit(editLum, &PlotOptionsModel::editLumChange);
  // The pixel size is only stored; nothing is synced or redrawn here.
  radiogroupPixPer->OnClick = [this](int i) { Model().PixIndex = i; };
  connect(chkbxFeatures, &QCheckBox::toggled, this, [this](bool on) {
    // The features box is only stored; its enabled state and caption come from the model in
    // SyncFromModel.
    if (!syncing_) Model().FeaturesChecked = on;
  });
  connect(buttonOK, &QPushButton::clicked, this, [this] { kg::Guard("buttonOKClick", [&] { buttonOKClick(); }); });
  connect(buttonDefault, &QPushButton::clicked, this,
          [this] { kg::Guard("buttonDefaultClick", [&] { SetPlotDefaults(); }); });
  connect(buttonSetContours, &QPushButton::clicked, this,
          [this] { kg::Guard("buttonSetContoursClick", [&] { SetContours(); }); });
  connect(buttonHelp, &QPushButton::clicked, this, [this] { buttonHelpClick(); });
}

void TdialogPlotOptions::FormCreate() {
  DialogForm::FormCreate();
  // The model names the starting style by its item name; per the header list, radioAllColor is
  // index 2.
  Model().OptStyleName = "radioAllColor";
  const QFontMetrics fm(font());
  Model().TextHeight = fm.height();
  // Two text lines plus 3 pixels per class. With a 16-pixel font that is 32 pixels plus three per
  // class.
  Model().BarHeight = 2 * fm.height() + 3 * kMaxClasses;
  // 62 pixels before the text (the band covers 0 to 50 and the ticks 50 to 53), plus the width of
  // the widest label text -9999999, plus 4 of margin.
  Model().BarWidth = 62 + fm.horizontalAdvance(QStringLiteral("-9999999")) + 4;
}

// Every call goes through Doc(), so the dialog always works on the options of whatever document
// Doc() currently returns.
PlotOptionsModel& TdialogPlotOptions::Model() { return Doc().Options; }

void TdialogPlotOptions::SyncFromModel() {
  // syncing_ guards the controls whose signals are not blocked below: the hue and colour edits,
  // the radio groups and their buttons.
  syncing_ = true;
  const PlotOptionsModel& m = Model();
  {
    // The blockers cover the spins, bars and checkbox, and they lift at the end of this block,
    // before the edits and radio groups are written.
    const QSignalBlocker b1(spineditContour), b2(spineditStartContour), b3(spineditEndContour),
        b4(spineditSplitContour), b5(hsbStartHue), b6(hsbEndHue), b7(hsbSat), b8(hsbLum), b9(chkbxFeatures);
    spineditContour->setValue(m.SpinContour);
    // The step is set before the values, so all three range spins use the model's current step.
    for (QSpinBox* s : {spineditStartContour, spineditEndContour, spineditSplitContour}) s->setSingleStep(m.SpinStep);
    spineditStartContour->setValue(m.SpinStart);
    spineditEndContour->setValue(m.SpinEnd);
    spineditSplitContour->setValue(m.SpinSplit);
    hsbStartHue->setValue(m.OptStartHue);
    hsbEndHue->setValue(m.OptEndHue);
    hsbSat->setValue(m.OptSaturation);
    hsbLum->setValue(m.OptLuminance);
    chkbxFeatures->setEnabled(m.FeaturesEnabled);
    chkbxFeatures->setText(kg::QStr(m.FeaturesCaption));
    chkbxFeatures->setChecked(m.FeaturesChecked);
  }
  editStartHue->setText(kg::QStr(m.StartHueText));
  editEndHue->setText(kg::QStr(m.EndHueText));
  editSat->setText(kg::QStr(m.SatText));
  editLum->setText(kg::QStr(m.LumText));
  // The toggles this causes reach the style handler, which returns at once because syncing_ is
  // set.
  groupStyle->SetItemIndex(static_cast<int>(m.Checked));
  radiogroupPixPer->SetItemIndex(m.PixIndex);
  for (QWidget* w : std::initializer_list<QWidget*>{labelStartHue, labelEndHue, hsbStartHue, hsbEndHue, editStartHue, editEndHue})
    w->setEnabled(m.HueEnabled);
  for (QWidget* w : std::initializer_list<QWidget*>{labelSat, labelLum, hsbSat, hsbLum, editSat, editLum})
    w->setEnabled(m.SatLumEnabled);
  spineditSplitContour->setVisible(m.SplitVisible);
  labelSplitContour->setVisible(m.SplitVisible);
  labelRange->setText(kg::QStr(m.LabelRange));
  labelMinValue->setText(kg::QStr(m.LabelMinValue));
  labelMaxValue->setText(kg::QStr(m.LabelMaxValue));
  labelContour->setText(kg::QStr(m.LabelContour));
  labelStartContour->setText(kg::QStr(m.LabelStartContour));
  labelEndContour->setText(kg::QStr(m.LabelEndContour));
  // The legend is repainted on every sync, so it always matches the dialog.
  if (formLegend) formLegend->PaintBar(m);
  syncing_ = false;
}

void TdialogPlotOptions::Apply(const OptionsEffect& fx) {
  SyncFromModel();
  // One beep for each count in fx.beeps.
  for (int i = 0; i < fx.beeps; ++i) kg::Ui().Beep();
  for (const std::string& e : fx.errors) kg::ShowErrorText(e);
  // A second sync after the error boxes close, so the widgets show the model as it stands then.
  SyncFromModel();
}

void TdialogPlotOptions::SetPlotDefaults() { Apply(Model().SetPlotDefaults()); }
void TdialogPlotOptions::SetContours() { Apply(Model().SetContours()); }

void TdialogPlotOptions::buttonOKClick() {
  const OptionsEffect fx = Model().buttonOKClick();
  Apply(fx);
  // When the model refuses, the dialog stays open with its errors already shown.
  if (fx.ok) done(kg::mrOk);
}

// Uses the keyword set in the constructor through SetHelpKeyword.
void TdialogPlotOptions::buttonHelpClick() { kg::CallHelpTipHook(HelpKeyword()); }

}  // namespace kv
