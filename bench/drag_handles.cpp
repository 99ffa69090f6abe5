// A continuous handle drag over the picture of two screens: the frames per second the drag
// handles control draws as the pointer moves (each pointer move is one repaint of the control
// and of the screens' picture under it), beside an empty widget of the same size repainting in
// the same run. Aim: the drag keeps up with a 120 Hz pointer.
//
//   build/release/bench/drag_handles
#include "PrefPane/Source/Common/Xonly/ODragHandlesCtrl.h"
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"
#include "bench/BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <memory>

namespace
{
constexpr QSize kViewSize(480, 300);

/// The offscreen platform with two screens of different sizes, the second right of the main.
QString WriteScreens()
{
    const QString path = QDir::temp().filePath(
        QStringLiteral("penvia-bench-screens-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(R"({"screens": [
 {"name": "1 main", "x": 0, "y": 0, "width": 1920, "height": 1080,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
 {"name": "2 right", "x": 1920, "y": -200, "width": 1280, "height": 1024,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return path;
}

struct SScene
{
    QWidget dragWindow;
    OMonitorLayoutView* layout = nullptr;
    ODragHandlesCtrl* handles = nullptr;
    QWidget emptyWindow;
    QWidget* empty = nullptr;
};
SScene* gScene = nullptr;

/// Sends one mouse event of type at point (widget units) to the control.
void Mouse(QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, gScene->handles->mapToGlobal(point), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(gScene->handles, &event);
}

void BM_EmptyRepaint(benchmark::State& state)
{
    for (auto _ : state)
        gScene->empty->repaint();
}

void BM_HandleDrag(benchmark::State& state)
{
    // The right-bottom corner handle, dragged back and forth along a slanted line.
    ODragHandlesCtrl* handles = gScene->handles;
    const QRectF desktop = gScene->layout->desktopRect();
    handles->setUserRect(QRectF(desktop.x() + desktop.width() / 4, desktop.y() + desktop.height() / 4,
                                desktop.width() / 2, desktop.height() / 2));
    const QPointF corner = handles->dragHandle(ODragHandlesCtrl::kHandleRB).center();
    Mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    long step = 0;
    for (auto _ : state)
    {
        const double along = std::sin(static_cast<double>(step++) * 0.05) * 60.0;
        Mouse(QEvent::MouseMove, corner + QPointF(along, along * 0.6), Qt::LeftButton);
    }
    Mouse(QEvent::MouseButtonRelease, corner, Qt::NoButton);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EmptyRepaint)->MinTime(0.5)->UseRealTime()->Repetitions(10);
BENCHMARK(BM_HandleDrag)->MinTime(0.5)->UseRealTime()->Repetitions(10);

/// Reports the ratio, then the drag's frames per second from its median.
class CDragReporter : public CRatioReporter
{
public:
    using CRatioReporter::CRatioReporter;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                run.run_name.function_name == "BM_HandleDrag")
                mDragSeconds = run.GetAdjustedRealTime() * 1e-9;
        CRatioReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        CRatioReporter::Finalize();
        if (mDragSeconds > 0)
            std::printf("handle drag over two screens: %.0f frames per second (median; aim: at "
                        "least 120)\n",
                        1.0 / mDragSeconds);
    }

private:
    double mDragSeconds = 0;
};
} // namespace

int main(int argc, char** argv)
{
    const QString screens = WriteScreens();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
    QApplication application(argc, argv);
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    {
        SScene scene;
        scene.dragWindow.resize(kViewSize);
        scene.layout = new OMonitorLayoutView(&scene.dragWindow);
        scene.layout->setGeometry(QRect(QPoint(0, 0), kViewSize));
        scene.handles = new ODragHandlesCtrl(&scene.dragWindow);
        scene.handles->setGeometry(QRect(QPoint(0, 0), kViewSize));
        scene.handles->setConstraintRect(scene.layout->desktopRect());
        scene.emptyWindow.resize(kViewSize);
        scene.empty = new QWidget(&scene.emptyWindow);
        scene.empty->setGeometry(QRect(QPoint(0, 0), kViewSize));
        scene.empty->setAutoFillBackground(true);
        scene.dragWindow.show();
        scene.emptyWindow.show();
        if (!QTest::qWaitForWindowExposed(&scene.dragWindow) ||
            !QTest::qWaitForWindowExposed(&scene.emptyWindow) || scene.layout->displayCount() != 2)
        {
            std::fprintf(stderr, "the windows or the two screens are not there\n");
            return 1;
        }
        gScene = &scene;
        CDragReporter reporter("BM_HandleDrag", "BM_EmptyRepaint",
                               "one drag frame over two screens / one empty repaint", 20.0);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        gScene = nullptr;
    }
    benchmark::Shutdown();
    QFile::remove(screens);
    return 0;
}
