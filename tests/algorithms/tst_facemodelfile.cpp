// A landmark model file whose numbers point outside its own tables is refused
// when it is loaded, before a face reaches it.
#include "algorithms/facemodels.h"

#include <QTemporaryDir>
#include <QtTest>

#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>

#include <fstream>

namespace {
using Tree = dlib::impl::regression_tree;

// A two-part model with one cascade level of one tree, in the library's layout.
struct Model
{
    // Two points as x, y pairs in one column: (0.25, 0.5) and (0.75, 0.5). A leaf is added to this
    // column, so it must hold four values as well.
    dlib::matrix<float, 0, 1> shape;
    std::vector<std::vector<Tree>> forests;
    // For each cascade level and feature pixel, the index of the shape point that the pixel is
    // placed from. With two points only 0 and 1 are valid.
    std::vector<std::vector<unsigned long>> anchors;
    // The offset of each feature pixel from its anchor point, so the inner lists must be as long
    // as those of anchors.
    std::vector<std::vector<dlib::vector<float, 2>>> deltas;

    Model()
    {
        shape.set_size(4);
        shape = 0.25f, 0.5f, 0.75f, 0.5f;
        Tree tree;
        // Two feature pixel indices and a threshold. The level has two feature pixels, so 0 and 1
        // are the whole valid range.
        tree.splits.push_back({0, 1, 0.0f});
        dlib::matrix<float, 0, 1> leaf(4);
        leaf = 0.01f, 0.0f, -0.01f, 0.0f;
        // A binary tree has one leaf more than it has splits: one split, two leaves.
        tree.leaf_values = {leaf, -leaf};
        forests = {{tree}};
        anchors = {{0, 1}};
        deltas = {{dlib::vector<float, 2>(0.0f, 0.1f), dlib::vector<float, 2>(0.0f, -0.1f)}};
    }

    // The library reads the fields back by position, so the version number 1 and the four tables
    // must keep this order.
    bool write(const std::string &path) const
    {
        std::ofstream out(path, std::ios::binary);
        dlib::serialize(1, out);
        dlib::serialize(shape, out);
        dlib::serialize(forests, out);
        dlib::serialize(anchors, out);
        dlib::serialize(deltas, out);
        return bool(out);
    }
};
} // namespace

class TestFaceModelFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // The message column holds only the part behind the library's prefix; an empty one means that
    // the file must load.
    void outOfRangeModelsAreRefused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // Proves that the undamaged model is accepted, so the refusals below come from the one
        // change each row makes.
        QTest::newRow("sound") << "" << "";
        QTest::newRow("split index 2^40") << "split" << "a split index is out of range.";
        QTest::newRow("anchor index") << "anchor" << "an anchor index is out of range.";
        QTest::newRow("too few leaves") << "leaves" << "a tree's leaf count does not match its splits.";
        QTest::newRow("short leaf") << "leafsize" << "a leaf does not match the shape.";
        QTest::newRow("offsets missing") << "deltas" << "anchors and offsets differ in number.";
        QTest::newRow("level without pixels") << "level" << "a cascade level has no feature pixels.";
        QTest::newRow("shape not a number") << "nan" << "the shape holds a value that is not a number.";
        // A few dozen bytes that declare hundreds of megabytes.
        QTest::newRow("ten million trees declared") << "trees" << "a list is longer than the file.";
        QTest::newRow("hundred million shape values declared") << "rows" << "a matrix is larger than the file.";
        QTest::newRow("shape of mixed signs") << "signs" << "a matrix has a negative size.";
    }
    void outOfRangeModelsAreRefused()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Model model;
        Tree &tree = model.forests[0][0];
        // Each branch damages one table of the valid model. The last three rows match no branch,
        // because their files are written by hand further down.
        if (fault == QLatin1String("split"))
            tree.splits[0].idx2 = 1UL << 40;
        else if (fault == QLatin1String("anchor"))
            model.anchors[0][1] = 2;
        else if (fault == QLatin1String("leaves"))
            tree.leaf_values.pop_back();
        else if (fault == QLatin1String("leafsize"))
            tree.leaf_values[1].set_size(2);
        else if (fault == QLatin1String("deltas"))
            model.deltas[0].pop_back();
        else if (fault == QLatin1String("level"))
            model.anchors.clear();
        else if (fault == QLatin1String("nan"))
            model.shape(1) = std::numeric_limits<float>::quiet_NaN();
        const QString path = m_dir.filePath(QStringLiteral("faces.dat"));
        QVERIFY(model.write(path.toStdString()));
        // Opening the file again for writing empties it, so nothing of the valid model written
        // above remains.
        if (fault == QLatin1String("trees") || fault == QLatin1String("rows") || fault == QLatin1String("signs")) {
            std::ofstream out(path.toStdString(), std::ios::binary);
            dlib::serialize(1, out);
            if (fault == QLatin1String("rows")) {
                // The library stores matrix sizes negated: -100000000 and -1 declare 100000000 x 1
                // floats, 400 MB in memory, with a single value behind them.
                dlib::serialize(-100000000L, out);
                dlib::serialize(-1L, out);
            } else if (fault == QLatin1String("signs")) {
                // The library negates both when one is negative: 5 x -1 becomes -5 x 1.
                dlib::serialize(5L, out);
                dlib::serialize(-1L, out);
            } else {
                // A valid shape, then one cascade level that claims 10000000 trees, so the reader
                // gets past the matrix and meets the list length.
                dlib::serialize(model.shape, out);
                dlib::serialize(1UL, out);
                dlib::serialize(10000000UL, out);
            }
            dlib::serialize(0.5f, out);
            QVERIFY(out.good());
        }

        FaceModels models;
        const QString error = models.load(path);
        if (message.isEmpty()) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(models.loaded());
            // A grey picture without a face runs the detector only.
            QImage grey(64, 64, QImage::Format_Grayscale8);
            // A new QImage has undefined pixels; the fill makes the detector's input the same on
            // each run.
            grey.fill(128);
            QVERIFY(models.detect(grey).isEmpty());
            return;
        }
        // The whole text is compared, so a refusal for another reason than the row's own fails
        // too.
        QCOMPARE(error, QStringLiteral("Error deserializing object of type dlib::shape_predictor: ") + message);
        QVERIFY(!models.loaded());
    }

    // A file that cannot be opened is reported with its path and without the deserializing prefix.
    // The other test writes only faces.dat, so absent.dat does not exist in the directory.
    void missingFileKeepsItsMessage()
    {
        FaceModels models;
        QCOMPARE(models.load(m_dir.filePath(QStringLiteral("absent.dat"))),
                 QStringLiteral("Unable to open ") + m_dir.filePath(QStringLiteral("absent.dat"))
                     + QStringLiteral(" for reading."));
        QVERIFY(!models.loaded());
    }
};

QTEST_MAIN(TestFaceModelFile)
#include "tst_facemodelfile.moc"
