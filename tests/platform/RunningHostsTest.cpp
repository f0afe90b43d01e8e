#include "platform/RunningHosts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString HostsFolder() { return qEnvironmentVariable("XDG_RUNTIME_DIR") + "/ZELHosts"; }

// Waits (a bounded while) until the count reaches the wanted number.
int CountReaching(int wanted)
{
    QElapsedTimer timer;
    timer.start();
    int count = CountRunningHosts().value_or(-1);
    while (count != wanted && timer.elapsed() < 10'000) {
        QThread::msleep(20);
        count = CountRunningHosts().value_or(-1);
    }
    return count;
}

TEST(RunningHosts, CountsTheHostsThatHoldTheirLock)
{
    const int before = CountRunningHosts().value_or(-1);
    auto first = HostRegistration::Register();
    auto second = HostRegistration::Register();
    EXPECT_EQ(CountRunningHosts().value_or(-1), before + 2);
    second.reset();
    EXPECT_EQ(CountRunningHosts().value_or(-1), before + 1);
    first.reset();
    EXPECT_EQ(CountRunningHosts().value_or(-1), before);
}

// A host that was killed holds nothing any more; the file it left is not
// counted and goes, a file another process holds stays and counts.
TEST(RunningHosts, AKilledHostCountsNoMoreAndItsFileGoes)
{
    const int before = CountRunningHosts().value_or(-1);
    QDir().mkpath(HostsFolder());
    const QString stale = HostsFolder() + "/host-stale";
    QFile(stale).open(QIODevice::WriteOnly);

    QProcess holder;
    // One process that locks the file and then becomes the sleep, so that
    // killing it ends the only holder of the lock. Like a host, it locks the
    // file under another name first: a count in between would take an
    // unlocked file for a stale one.
    holder.start("sh",
        { "-c", "exec 9>\"$0\" && flock --exclusive 9 && mv \"$0\" \"$1\" && exec sleep 60", HostsFolder() + "/pending-other",
            HostsFolder() + "/host-other" });
    ASSERT_TRUE(holder.waitForStarted());
    EXPECT_EQ(CountReaching(before + 1), before + 1);
    EXPECT_FALSE(QFile::exists(stale));

    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(CountRunningHosts().value_or(-1), before);
}

}

namespace {

// A host started by NEW takes over the slot reserved for it, named in its
// environment; anything else there is no slot, and the host takes its own.
TEST(RunningHosts, AHostTakesOverOnlyTheSlotReservedForIt)
{
    SlotReservation reservation = ReserveHostSlot(64);
    ASSERT_EQ(reservation.outcome, SlotReservation::Outcome::Reserved);
    const int reserved = CountRunningHosts().value_or(-1);
    // The child's own copy of the descriptor, as it inherits one.
    const QString entry = QString::number(::dup(reservation.slot->descriptor())) + ":" + reservation.slot->fileName();
    const struct {
        const char* name;
        QString entry;
        int added;
    } rows[] = {
        { "no number", "x:" + reservation.slot->fileName(), 1 },
        { "a descriptor that is not the slot's", "0:" + reservation.slot->fileName(), 1 },
        { "a name outside the hosts folder", QString::number(reservation.slot->descriptor()) + ":../host-x", 1 },
        { "the reserved slot", entry, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        qputenv(HostSlotVariable, row.entry.toUtf8());
        const auto host = HostRegistration::Register();
        EXPECT_FALSE(qEnvironmentVariableIsSet(HostSlotVariable)) << "what the host starts must not see it";
        EXPECT_EQ(CountRunningHosts().value_or(-1), reserved + row.added);
        if (row.added == 0) {
            EXPECT_EQ(host->fileName(), reservation.slot->fileName());
        }
    }
}

// Reserving counts: past the limit nothing is reserved.
TEST(RunningHosts, NoSlotIsReservedPastTheLimit)
{
    const int running = CountRunningHosts().value_or(-1);
    SlotReservation first = ReserveHostSlot(running + 1);
    EXPECT_EQ(first.outcome, SlotReservation::Outcome::Reserved);
    EXPECT_EQ(ReserveHostSlot(running + 1).outcome, SlotReservation::Outcome::LimitReached);
    first.slot.reset();
    EXPECT_EQ(ReserveHostSlot(running + 1).outcome, SlotReservation::Outcome::Reserved);
}

}
