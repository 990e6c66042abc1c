// The group box that keeps its painting must look exactly as Qt's own group box does, also after
// whatever changes what the style draws.

#include <QTest>

#include "platform/controls/Controls.h"

using namespace Qt::StringLiterals;

class TestGroupBox : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void paintsAsQtsOwn_data();
  void paintsAsQtsOwn();
};

void TestGroupBox::paintsAsQtsOwn_data() {
  QTest::addColumn<std::function<void(QGroupBox&)>>("change");
  QTest::newRow("as made") << std::function<void(QGroupBox&)>([](QGroupBox&) {});
  QTest::newRow("title") << std::function<void(QGroupBox&)>(
      [](QGroupBox& box) { box.setTitle(u"颜色演示"_s); });
  QTest::newRow("size") << std::function<void(QGroupBox&)>(
      [](QGroupBox& box) { box.resize(150, 90); });
  QTest::newRow("disabled") << std::function<void(QGroupBox&)>(
      [](QGroupBox& box) { box.setEnabled(false); });
  QTest::newRow("colours") << std::function<void(QGroupBox&)>([](QGroupBox& box) {
    QPalette p = box.palette();
    p.setColor(QPalette::WindowText, Qt::red);
    p.setColor(QPalette::Window, QColor(0x336699));
    box.setPalette(p);
  });
  QTest::newRow("font") << std::function<void(QGroupBox&)>([](QGroupBox& box) {
    QFont f = box.font();
    f.setPointSize(f.pointSize() + 4);
    box.setFont(f);
  });
}

void TestGroupBox::paintsAsQtsOwn() {
  QFETCH(std::function<void(QGroupBox&)>, change);
  QWidget window;
  window.setAutoFillBackground(true);
  window.resize(420, 140);
  const QRect left(10, 10, 190, 110), right(220, 10, 190, 110);
  QGroupBox plain(u"即时信息"_s, &window);
  CachedGroupBox kept(u"即时信息"_s, &window);
  plain.setGeometry(left);
  kept.setGeometry(right);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  (void)window.grab();  // the first painting, which the changes below must not outlive

  change(plain);
  change(kept);
  const QImage shot = window.grab().toImage();
  const QRect area(QPoint(0, 0), kept.size());
  QCOMPARE(shot.copy(area.translated(kept.pos())), shot.copy(area.translated(plain.pos())));
}

QTEST_MAIN(TestGroupBox)
#include "tst_groupbox.moc"
