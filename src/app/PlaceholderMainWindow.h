#pragma once

#include "app/environment/Flavour.h"

#include <QMainWindow>

namespace app {

// The main window until the real one (folder tree, library grid and note container) arrives:
// titled with the product name, closing it ends the application.
class PlaceholderMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(const Flavour &flavour, QWidget *parent = nullptr);
};

}  // namespace app
