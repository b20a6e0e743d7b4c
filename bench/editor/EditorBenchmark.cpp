// editor_open: see EditorOpenBenchmark.cpp.
// tool_switch: what one change of tool costs, from a click on the editing toolbar's button until the
// editor's mode is applied and the toolbar's buttons and rows show the new tool (laid out, not painted).
#include "Timing.h"
#include "EditorOpenBenchmark.h"

#include "editor/EditorActions.h"
#include "editor/NoteEditorController.h"
#include "mainwindow/panes/NoteToolbarAdapter.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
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

    // The note pane as the window has it: the editing toolbar above the editor, joined by the adapter.
    QWidget window;
    window.resize(1000, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *toolbar = new toolbars::IPadToolbarController(toolbars::TabletToolbarModel::Options{}, &window);
    editor::NoteEditorController controller(*manager, history.get(), &window);
    mainwindow::NoteToolbarAdapter adapter(controller, *toolbar);
    layout->addWidget(toolbar);
    layout->addWidget(controller.widget(), 1);
    window.show();
    if (!controller.openNote(note->objectID(), 0)) {
        std::fprintf(stderr, "the note did not open\n");
        return 1;
    }
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    adapter.noteChanged();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    editor::EditorActions &actions = controller.actions();
    int reported = 0;
    QObject::connect(&actions, &editor::EditorActions::modeChanged, [&] { ++reported; });
    // A click on the button, then the relayout the change asks for, as the next event-loop pass would run it.
    const auto click = [&](toolbars::ToolbarItem item) {
        return benchtiming::millis([&] {
            if (QAbstractButton *button = toolbar->button(item))
                button->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        });
    };
    // Every button must be there: a missing one would time nothing.
    for (const toolbars::ToolbarItem item : {toolbars::ToolbarItem::ToolBrush, toolbars::ToolbarItem::ToolSelect,
                                             toolbars::ToolbarItem::ToolText}) {
        if (!toolbar->button(item)) {
            std::fprintf(stderr, "the toolbar shows no button for a tool\n");
            return 1;
        }
    }
    std::vector<double> changes;
    int missingEraser = 0;
    for (int round = 0; round < 100; ++round) {
        changes.push_back(click(toolbars::ToolbarItem::ToolBrush));
        if (!toolbar->button(toolbars::ToolbarItem::Eraser))
            ++missingEraser;
        changes.push_back(click(toolbars::ToolbarItem::Eraser));
        changes.push_back(click(toolbars::ToolbarItem::ToolSelect));
        changes.push_back(click(toolbars::ToolbarItem::ToolText));
        QCoreApplication::processEvents();
    }
    if (missingEraser) {
        std::fprintf(stderr, "the brush's row shows no eraser button\n");
        return 1;
    }
    std::printf("tool_switch: median=%.4f ms p95=%.4f ms (%zu changes, %d modes reported)\n",
                benchtiming::median(changes), benchtiming::percentile(changes, 0.95), changes.size(), reported);
    controller.closeNote();
    return 0;
}
