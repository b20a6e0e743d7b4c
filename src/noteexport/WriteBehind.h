#pragma once

#include <QIODevice>

#include <memory>

class QFileDevice;

namespace foundation {
class WorkScheduler;
}

namespace noteexport {

// A write-only device that gathers what is written to it into large pieces and hands them to a
// writer, visible work of the scheduler, which writes them into a file and asks the system to start
// putting them on the disk. Whoever writes goes on making the next bytes meanwhile, and making the file
// durable at the end (QSaveFile::commit) waits only for the last pieces. Until a worker has taken the
// writer, whoever writes here writes the oldest piece itself rather than wait for room, and finish()
// writes what is left: nothing here ever waits for a free worker.
//
// While it is open the file belongs to this device: nothing else may touch the file until finish()
// returns. The bytes reach the file in the order they were written. Once a write into the file fails,
// every later write here fails too (returns -1), so a writer that checks its writes stops early.
class WriteBehind : public QIODevice {
public:
    // The usual piece size: large enough that the file sees few writes.
    static constexpr qsizetype kDefaultPieceSize = qsizetype(1) << 20;

    // `file` must be open for writing and outlive this device. At most `piecesQueued` pieces wait for
    // the writer; whoever writes here and gets further ahead waits for room.
    explicit WriteBehind(QFileDevice &file, qsizetype pieceSize = kDefaultPieceSize, int piecesQueued = 8);
    WriteBehind(QFileDevice &file, foundation::WorkScheduler &scheduler, qsizetype pieceSize = kDefaultPieceSize,
                int piecesQueued = 8);
    // Finishes, if finish() was not called.
    ~WriteBehind() override;
    WriteBehind(const WriteBehind &) = delete;
    WriteBehind &operator=(const WriteBehind &) = delete;

    // Writes what is still gathered, waits for the writer and closes this device: whether every byte
    // written here reached the file. Later calls answer the same without writing.
    bool finish();

    bool isSequential() const override { return true; }

    struct Shared;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void handOver();

    QFileDevice &m_file;
    qsizetype m_pieceSize;
    QByteArray m_piece;  // gathered and not yet handed to the writer
    std::shared_ptr<Shared> m_shared;
    bool m_finished = false;
    bool m_result = false;
};

}  // namespace noteexport
