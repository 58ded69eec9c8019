#pragma once

#include <QDialog>

namespace mesalto {

class EntryListWidget;

// A list of named entries with Add, Edit, Remove and Close down the side. Subclasses fill the
// list, open the details dialog and remove an entry; Add and Edit refill the list afterwards.
class frmEntryListDialog : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString objectName;
        QString title;
        QString instructions;
        QString listName;
        QString listLabel;
        const char* nothingToEdit;
        const char* nothingToRemove;
    };

protected:
    frmEntryListDialog(const Texts& texts, QWidget* parent);

    EntryListWidget* list() const { return m_list; }
    // Fills the list; subclasses call it once at the end of their constructor.
    virtual void Setup() = 0;
    // Details of one entry, -1 for a new one.
    virtual void openDetails(qint64 id) = 0;
    // Removes the selected entry (id >= 0) after the subclass's own checks.
    virtual void removeEntry(qint64 id) = 0;
    void editSelected();

private:
    void addNew();
    void removeSelected();

    const char* m_nothingToEdit;
    const char* m_nothingToRemove;
    EntryListWidget* m_list;
};

} // namespace mesalto
