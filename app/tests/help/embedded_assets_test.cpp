/*
 * Compares the bytes served for an embedded asset with the source file read from the test asset
 * folder.
 */
#include <QFile>
#include <QTest>

#include "kiv/app/core/services/embedded_assets.h"
#include "support/test_main.h"

// Lets the enum travel through a test data column; the macro has to stand outside any namespace
// and before the first use.
Q_DECLARE_METATYPE(kiv::EmbeddedAsset)

using namespace kiv;

// Every embedded file reaches the program byte for byte, through the one accessor.
class EmbeddedAssetsTest : public QObject {
  Q_OBJECT

 private slots:
  void eachAssetIsTheFileItCameFrom_data() {
    QTest::addColumn<EmbeddedAsset>("asset");
    QTest::addColumn<QString>("file");
    QTest::newRow("guide") << EmbeddedAsset::guide << "docs/guide.json";
    QTest::newRow("plotting library") << EmbeddedAsset::plotly << "plotly/plotly-2.35.2.min.js";
  }
  void eachAssetIsTheFileItCameFrom() {
    QFETCH(EmbeddedAsset, asset);
    QFETCH(QString, file);
    QFile source(QStringLiteral(KIV_TEST_ASSET_DIR "/") + file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray expected = source.readAll();
    // Without this, an empty source file and an empty asset would pass as equal.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(embeddedAsset(asset).size(), expected.size());
    QVERIFY(embeddedAsset(asset) == expected);
  }
};

KIV_TEST_GUILESS_MAIN(EmbeddedAssetsTest)
#include "embedded_assets_test.moc"
