#pragma once

// The commands a view handles itself, as the frame asks for them: the frame keeps the menus,
// tool bars and keys, the view decides what each of its commands does and when it may run.
class ViewCommands {
  public:
    virtual ~ViewCommands() = default;

    // Whether `id` is one of the view's own commands.
    virtual bool Handles(int id) const = 0;
    virtual bool IsEnabled(int id) const = 0;
    // The radio mark of a mode or style command.
    virtual bool IsChecked(int id) const = 0;
    virtual void Run(int id) = 0;
    // Working on the host (connecting, copying, listing): the document must stay as it is.
    virtual bool Busy() const = 0;
    // A document was created or opened: the site object is a new one.
    virtual void DocumentChanged() = 0;
};
