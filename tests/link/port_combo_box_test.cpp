// The port selection box's model: selection by COM number, the probe's states, and the probe
// thread meeting a refill or an append from the UI thread (it must never write into entries the
// UI thread replaced). The probe is a fake that the test holds at a chosen port.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "link/uPortComboBox.h"

namespace {

using platform::SerialPortEntry;

SerialPortEntry Port(int n) { return {n, OLESTR("COM") + platform::Utf8ToWide(std::to_string(n)), {}}; }

// A probe that answers "free" for even numbers and can be held at one port until released.
class HeldProbe {
public:
    TPortSource Source(std::vector<SerialPortEntry> *list) {
        return {[list] { return *list; }, [this](const SerialPortEntry &e) { return Probe(e); }};
    }
    void HoldAt(int number) { held_ = number; }
    void WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return reached_; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_);
        released_ = true;
        cv_.notify_all();
    }
    int Calls() const { return calls_; }

private:
    bool Probe(const SerialPortEntry &e) {
        ++calls_;
        if (e.number == held_) {
            std::unique_lock<std::mutex> lock(m_);
            reached_ = true;
            cv_.notify_all();
            cv_.wait(lock, [&] { return released_; });
        }
        return e.number % 2 == 0;
    }
    std::mutex m_;
    std::condition_variable cv_;
    int held_ = -1;
    bool reached_ = false, released_ = false;
    std::atomic<int> calls_{0};
};

std::vector<TPortState> States(const TPortComboBox &box) {
    std::vector<TPortState> out;
    for (const TPortProp &p : box.Entries()) out.push_back(p.PortState);
    return out;
}

TEST(PortComboBox, PortNumberSelectsAppendsOrIgnores) {
    std::vector<SerialPortEntry> list = {Port(1), Port(3)};
    HeldProbe probe;
    TPortComboBox box(probe.Source(&list));
    EXPECT_EQ(box.PortNumber(), -1);  // nothing selected
    box.SetPortNumber(3);
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(box.PortNumber(), 3);
    for (int outside : {0, 257, -1}) {
        box.SetPortNumber(outside);
        EXPECT_EQ(box.PortNumber(), 3);
        EXPECT_EQ(box.Count(), 2u);
    }
    box.SetPortNumber(7);  // not present: appended and selected
    ASSERT_EQ(box.Count(), 3u);
    EXPECT_EQ(box.PortNumber(), 7);
    EXPECT_EQ(platform::WideToUtf8(box.Entries()[2].PortName), "COM7");
    EXPECT_EQ(box.Entries()[2].PortState, psUnknown);
    box.SetPortNumber(256);  // the highest number is kept whole
    EXPECT_EQ(box.PortNumber(), 256);
    box.Fill();
    EXPECT_EQ(box.PortNumber(), -1);
    EXPECT_EQ(box.Count(), 2u);
}

TEST(PortComboBox, ProbeMarksEachPortAndNotifies) {
    std::vector<SerialPortEntry> list = {Port(1), Port(2), Port(3), Port(4)};
    HeldProbe probe;
    std::atomic<int> notes{0};
    TPortComboBox box(probe.Source(&list), [&] { ++notes; });
    EXPECT_EQ(States(box), std::vector<TPortState>(4, psUnknown));
    box.Shown();  // CheckPortsOnCreate: the box probes whenever it is shown
    box.WaitProbe();
    EXPECT_EQ(States(box), (std::vector<TPortState>{psBusy, psFree, psBusy, psFree}));
    EXPECT_EQ(notes, 4);
    box.CheckPortsOnCreate = false;
    box.Fill();
    box.Shown();
    EXPECT_FALSE(box.Probing());
    EXPECT_EQ(States(box), std::vector<TPortState>(4, psUnknown));
}

TEST(PortComboBox, RefillDuringProbeIsNeverWrittenByTheOldProbe) {
    std::vector<SerialPortEntry> list = {Port(2), Port(4), Port(6)};
    HeldProbe probe;
    probe.HoldAt(2);
    TPortComboBox box(probe.Source(&list));
    box.CheckPorts();
    probe.WaitUntilHeld();
    list = {Port(8)};  // the UI thread refills with a shorter list while port 2 is being opened
    box.Fill();
    probe.Release();
    box.WaitProbe();
    EXPECT_EQ(States(box), std::vector<TPortState>{psUnknown});
    EXPECT_EQ(probe.Calls(), 1);  // the old probe gave up instead of opening ports no longer listed
}

TEST(PortComboBox, AppendDuringProbeKeepsTheProbeOnItsCopiedPorts) {
    std::vector<SerialPortEntry> list = {Port(2), Port(3)};
    HeldProbe probe;
    probe.HoldAt(2);
    TPortComboBox box(probe.Source(&list));
    box.CheckPorts();
    probe.WaitUntilHeld();
    for (int n = 10; n < 60; ++n) box.SetPortNumber(n);  // grows (and moves) the entry array
    probe.Release();
    box.WaitProbe();
    const auto states = States(box);
    ASSERT_EQ(states.size(), 52u);
    EXPECT_EQ(states[0], psFree);
    EXPECT_EQ(states[1], psBusy);
    EXPECT_EQ(states[2], psUnknown);  // appended after the probe started: probed next time
    EXPECT_EQ(box.PortNumber(), 59);
}

}  // namespace
