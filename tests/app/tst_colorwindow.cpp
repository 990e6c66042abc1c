// The colour window: every form of the current colour, its nearest name and its contrast, kept
// in step with the main window's fields while it is open, and gone once closed.

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "MainWindowFixture.h"
#include "ShownWindows.h"
#include "app/ColorWindow.h"

using namespace Qt::StringLiterals;

class TestColorWindow : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void showsFollowsAndCopies();
  void closedWindowIsGone_data();
  void closedWindowIsGone();
};

void TestColorWindow::showsFollowsAndCopies() {
  MainWindowFixture f("[common]\nR=18\nG=52\nB=86\ntemplate=<{hex}>\n"_ba);
  menuItem(*f.form, u"showColorWindow"_s)->trigger();
  const QList<ColorWindow*> shown = shownWindows<ColorWindow>();
  QCOMPARE(shown.size(), 1);
  ColorWindow& window = *shown[0];
  QCOMPARE(
      window.valueTexts(),
      (QStringList{u"#123456"_s, u"123456"_s, u"rgb(18, 52, 86)"_s, u"rgb(18 52 86)"_s,
                   u"hsl(210 65.4% 20.4%)"_s, u"oklch(31.92% 0.07245 251.17)"_s,
                   u"lab(20.68% -2.28 -24.59)"_s, u"hsv(210 79.1% 33.7%)"_s,
                   u"cmyk(79.1% 39.5% 0% 66.3%)"_s, u"0x123456"_s, u"<123456>"_s,
                   u"最接近 midnightblue"_s, u"12.71:1    正文：AA ✔  AAA ✔    大字：AA ✔  AAA ✔"_s,
                   u"1.65:1    正文：AA ✘  AAA ✘    大字：AA ✘  AAA ✘"_s}));

  // A pick's hand-over writes the fields; the window follows once they are all written.
  f.form->currentColor().fillFromColorValue(colorValueOf(119, 119, 119));
  QTRY_COMPARE(window.valueTexts().value(0), u"#777777"_s);
  QCOMPARE(window.valueTexts().value(11), u"最接近 gray"_s);
  // 4.478:1 shows as 4.47 and misses AA for normal text, as WCAG's own example does.
  QCOMPARE(window.valueTexts().value(12), u"4.47:1    正文：AA ✘  AAA ✘    大字：AA ✔  AAA ✘"_s);
  f.form->currentColor().fillFromColorValue(colorValueOf(255, 255, 255));
  QTRY_COMPARE(window.valueTexts().value(11), u"正是 white"_s);

  // Each row's button copies its form, as the copy menu does.
  const QList<QPushButton*> buttons = window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
  QCOMPARE(buttons.size(), 11);
  buttons[4]->click();
  QCOMPARE(f.clipboard.text, u"hsl(0 0% 100%)"_s);
  QCOMPARE(f.messageBox.texts.last(), u"hsl(0 0% 100%) 已经复制到剪贴板。"_s);

  // The main window's close takes it along.
  f.form->close();
  QTRY_VERIFY(shownWindows<ColorWindow>().isEmpty());
}

void TestColorWindow::closedWindowIsGone_data() {
  QTest::addColumn<QString>("by");
  QTest::newRow("its Close button") << u"button"_s;
  QTest::newRow("Esc") << u"Esc"_s;
  QTest::newRow("the window manager") << u"close"_s;
}

void TestColorWindow::closedWindowIsGone() {
  QFETCH(QString, by);
  MainWindowFixture f;
  menuItem(*f.form, u"showColorWindow"_s)->trigger();
  menuItem(*f.form, u"showColorWindow"_s)->trigger();  // the same window again, in front
  QCOMPARE(shownWindows<ColorWindow>().size(), 1);
  QPointer<ColorWindow> window = shownWindows<ColorWindow>().value(0);
  if (by == u"button") {
    auto* buttons = window->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    buttons->button(QDialogButtonBox::Close)->click();
  } else if (by == u"Esc") {
    // From a value field, where the focus stands.
    QTest::keyClick(window->findChild<QLineEdit*>(), Qt::Key_Escape);
  } else {
    window->close();
  }
  QTRY_VERIFY(!window);  // deleted: nothing of it runs on later changes
  f.form->currentColor().fillFromColorValue(colorValueOf(1, 2, 3));
  menuItem(*f.form, u"showColorWindow"_s)->trigger();
  QCOMPARE(shownWindows<ColorWindow>().value(0)->valueTexts().value(0), u"#010203"_s);
}

QTEST_MAIN(TestColorWindow)
#include "tst_colorwindow.moc"
