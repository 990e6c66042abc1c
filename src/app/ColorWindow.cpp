#include "app/ColorWindow.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ValueField.h"
#include "color/ColorForms.h"
#include "color/Contrast.h"
#include "color/CurrentColor.h"
#include "color/NamedColors.h"
#include "platform/controls/WindowRole.h"
#include "records/ColorRecords.h"

using namespace Qt::StringLiterals;

namespace {

QString mark(bool passed) {
  return passed ? u"✔"_s : u"✘"_s;
}

QString contrastText(ColorValue color, ColorValue against) {
  const double ratio = contrastRatio(color, against);
  const ContrastMarks marks = contrastMarks(ratio);
  return contrastRatioText(ratio) +
         ColorWindow::tr("    正文：AA %1  AAA %2    大字：AA %3  AAA %4")
             .arg(mark(marks.normalAA), mark(marks.normalAAA), mark(marks.largeAA),
                  mark(marks.largeAAA));
}

}  // namespace

ColorWindow::ColorWindow(CurrentColor& color, ColorRecords& records,
                         std::function<QString()> pattern, QWidget* owner)
    : QWidget(owner, Qt::Window), m_color(color), m_records(records) {
  reportWindowRole(u"ColorWindow"_s, QAccessible::Dialog);
  setWindowTitle(tr("颜色信息"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* grid = new QGridLayout(this);
  const auto addRow = [this, grid](const QString& caption,
                                   std::function<QString(ColorValue)> text) {
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, this);
    grid->addWidget(label, row, 0);
    auto* value = new ValueField(this);
    value->setAccessibleName(caption);
    label->setBuddy(value);
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(u"oklch(100% 0.32249 359.99)"_s));
    grid->addWidget(value, row, 1);
    auto* copy = new QPushButton(tr("复制"), this);
    copy->setAutoDefault(false);
    copy->setAccessibleName(tr("复制%1", "the copy button of a form").arg(caption));
    grid->addWidget(copy, row, 2);
    connect(copy, &QPushButton::clicked, this,
            [this, text] { m_records.copyText(text(m_color.value())); });
    m_rows.push_back({value, std::move(text)});
  };
  for (const ColorForm& form : colorForms())
    if (form.windowCaption) addRow(tr(form.windowCaption), form.text);
  addRow(tr("自定义格式"),
         [pattern = std::move(pattern)](ColorValue c) { return templateText(pattern(), c); });

  const auto addLine = [this, grid](const QString& caption) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption, this), row, 0);
    auto* label = new QLabel(this);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, 1, 1, 2);
    return label;
  };
  m_nearest = addLine(tr("颜色名称"));
  m_onWhite = addLine(tr("与白色对比"));
  m_onBlack = addLine(tr("与黑色对比"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(u"closeButtons"_s);
  grid->addWidget(buttons, grid->rowCount(), 0, 1, 3);
  connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

  m_refresh.setSingleShot(true);
  connect(&m_refresh, &QTimer::timeout, this, &ColorWindow::refresh);
  connect(&m_color, &CurrentColor::componentTextChanged, &m_refresh, qOverload<>(&QTimer::start));
  refresh();
}

void ColorWindow::keyPressEvent(QKeyEvent* event) {
  // As a dialog closes on Esc.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

QStringList ColorWindow::valueTexts() const {
  QStringList texts;
  for (const Row& row : m_rows) texts << row.value->text();
  texts << m_nearest->text() << m_onWhite->text() << m_onBlack->text();
  return texts;
}

void ColorWindow::refresh() {
  const ColorValue color = m_color.value();
  for (const Row& row : m_rows) {
    row.value->setText(row.text(color));
    row.value->setCursorPosition(0);
  }
  const NearestNamedColor nearest = nearestNamedColor(color);
  m_nearest->setText(nearest.exact ? tr("正是 %1").arg(nearest.named.name)
                                   : tr("最接近 %1").arg(nearest.named.name));
  m_onWhite->setText(contrastText(color, colorValueOf(255, 255, 255)));
  m_onBlack->setText(contrastText(color, colorValueOf(0, 0, 0)));
}
