#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;

namespace mesalto {

class Database;

// Edits the name of one entry: a new one (id -1) or an existing one. OK stores through the
// given calls; an empty name is refused with a message.
class frmNameDetails : public QDialog {
    Q_OBJECT
public:
    struct Config {
        QString objectName;
        QString title;
        QString instructions;
        QString nameLabel;
        const char* notFound;
        const char* noName;
        std::function<std::optional<QString>(Database&, qint64)> load;
        std::function<void(Database&, const QString&)> add;
        std::function<void(Database&, qint64, const QString&)> rename;
    };

protected:
    frmNameDetails(Database& db, qint64 id, Config config, QWidget* parent);

private:
    void store();

    Database& m_db;
    qint64 m_id;
    Config m_config;
    QLineEdit* m_name;
};

} // namespace mesalto
