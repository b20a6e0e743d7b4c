// editor_open: see EditorOpenBenchmark.cpp.
// tool_switch: what one change of tool costs the note editor, the toolbar's call until the mode is applied.
#include "Timing.h"
#include "EditorOpenBenchmark.h"

#include "editor/EditorActions.h"
#include "editor/NoteEditorController.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--open-once"))
        return runEditorOpenOnce(arguments[2], arguments[3]);
    if (const int failed = runEditorOpenBenchmark(QCoreApplication::applicationFilePath()))
        return failed;
    QTemporaryDir dir;
    auto history = std::make_shared<persistence::HistoryManager>();
    persistence::PersistenceManager::Dependencies dependencies;
    dependencies.historyRecorder = history;
    auto created = persistence::PersistenceManager::create(dir.path(), dependencies);
    if (!created) {
        std::fprintf(stderr, "stores: %s\n", qPrintable(created.errorMessage()));
        return 1;
    }
    std::shared_ptr<persistence::PersistenceManager> manager = created.value();
    history->attach(*manager);
    auto main = manager->mainThreadManagedObjectContext();
    auto note = manager->factories().createNote(nullptr, *main, false);
    note->setIsNotebook(true);
    if (!main->save().ok()) {
        std::fprintf(stderr, "the note could not be saved\n");
        return 1;
    }

    QWidget window;
    window.resize(1000, 800);
    editor::NoteEditorController controller(*manager, history.get(), &window);
    controller.widget()->resize(1000, 800);
    window.show();
    if (!controller.openNote(note->objectID(), 0)) {
        std::fprintf(stderr, "the note did not open\n");
        return 1;
    }
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    editor::EditorActions &actions = controller.actions();
    int reported = 0;
    QObject::connect(&actions, &editor::EditorActions::modeChanged, [&] { ++reported; });
    std::vector<double> changes;
    for (int round = 0; round < 100; ++round) {
        changes.push_back(benchtiming::millis([&] { actions.chooseTool(toolbars::AnnotationTool::Brush); }));
        changes.push_back(benchtiming::millis([&] { actions.chooseEraser(); }));
        changes.push_back(
            benchtiming::millis([&] { actions.chooseTool(toolbars::AnnotationTool::Selector); }));
        changes.push_back(benchtiming::millis([&] { actions.chooseTool(toolbars::AnnotationTool::Text); }));
        QCoreApplication::processEvents();
    }
    std::printf("tool_switch: median=%.4f ms p95=%.4f ms (%zu changes, %d modes reported)\n",
                benchtiming::median(changes), benchtiming::percentile(changes, 0.95), changes.size(), reported);
    controller.closeNote();
    return 0;
}
