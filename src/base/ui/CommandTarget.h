// Something a command can be routed to: the active view, then the main
// frame, then the application object, whichever handles the id first.
#pragma once
#include <QString>
#include <optional>

struct CommandState {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    std::optional<QString> text; // replaces the menu text when set
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when this target handled the command.
    virtual bool OnCommand(int id) = 0;
    // True when this target owns the command; it then fills `state`.
    // A command nobody owns is shown disabled.
    virtual bool OnUpdateCommand(int id, CommandState& state) = 0;
};
