// The port selection box's entries, selection and probe thread (see uPortComboBox.h for the
// locking rules).
#include "link/uPortComboBox.h"

// Free entries draw green, busy ones red, and psUnknown or any other value grey with a dark
// outline.
TPortStateColours PortStateColours(TPortState state) {
    switch (state) {
    case psFree: return {0x00D000, 0x00A000};
    case psBusy: return {0x0000D0, 0x0000A0};
    default: return {0xD0D0D0, 0x0A0A0A};
    }
}

// ---- TOpenPortThread -------------------------------------------------------------------------

TOpenPortThread::TOpenPortThread(TPortEntries &entries, const TPortSource &source, std::function<void()> changed)
    : entries_(entries), source_(source), changed_(std::move(changed)), thread_([this] { Execute(); }) {}

// The stop request is checked only between ports, so destruction waits for a Probe call that is
// already running.
TOpenPortThread::~TOpenPortThread() {
    stop_ = true;
    Wait();
}

void TOpenPortThread::Wait() {
    if (thread_.joinable()) thread_.join();
}

void TOpenPortThread::Execute() {
    std::vector<platform::SerialPortEntry> ports;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(entries_.Lock);
        generation = entries_.Generation;
        // The copy lets every Probe run without the lock; its index i matches Items[i] while the
        // generation holds.
        for (const TPortProp &p : entries_.Items) ports.push_back({p.PortNum, p.PortName, p.PortDevice});
    }
    for (std::size_t i = 0; i < ports.size() && !stop_; ++i) {
        const bool free = source_.Probe(ports[i]);
        {
            std::lock_guard<std::mutex> lock(entries_.Lock);
            if (entries_.Generation != generation) break;  // the entries were refilled meanwhile
            // The same generation means no refill, and appends only add at the end, so Items[i] is
            // still the port that was probed.
            entries_.Items[i].PortState = free ? psFree : psBusy;
        }
        // Runs after the lock is released, so the callback may call the box's locking getters
        // without deadlocking on the non-recursive mutex.
        if (changed_) changed_();
    }
    // Also set after a stop request or a break on refill, so Finished does not mean every port got
    // a state.
    finished_ = true;
}

// ---- TPortComboBox ---------------------------------------------------------------------------

TPortComboBox::TPortComboBox(TPortSource source, std::function<void()> StatesChanged)
    : FSource(std::move(source)), FStatesChanged(std::move(StatesChanged)) {
    Fill();
}

TPortComboBox::~TPortComboBox() { StopProbe(); }

// Destroying the thread object requests the stop and joins, so this blocks until the current Probe
// returns.
void TPortComboBox::StopProbe() { FThrOpenPort.reset(); }

void TPortComboBox::CheckPorts() {
    StopProbe();
    // FPortArray is passed by reference; the destructor's StopProbe and the member order, with the
    // thread declared last, end the thread before the entries go.
    FThrOpenPort = std::make_unique<TOpenPortThread>(FPortArray, FSource, FStatesChanged);
}

void TPortComboBox::WaitProbe() {
    if (FThrOpenPort) FThrOpenPort->Wait();
}

void TPortComboBox::Shown() {
    if (CheckPortsOnCreate) CheckPorts();
}

void TPortComboBox::Fill() {
    // The list is read outside the lock and swapped in under it; the new generation stops a
    // running probe at its next write, but Fill does not stop it itself.
    std::vector<TPortProp> items;
    for (const platform::SerialPortEntry &e : FSource.List())
        items.push_back({static_cast<std::uint16_t>(e.number), e.name, psUnknown, {}, e.device});
    std::lock_guard<std::mutex> lock(FPortArray.Lock);
    FPortArray.Items = std::move(items);
    FPortArray.ItemIndex = -1;
    ++FPortArray.Generation;
}

void TPortComboBox::SetPortType(TPortType Value) {
    FPortType = Value;
    Fill();
}

std::int32_t TPortComboBox::PortNumber() const {
    std::lock_guard<std::mutex> lock(FPortArray.Lock);
    const int i = FPortArray.ItemIndex;
    return i >= 0 && static_cast<std::size_t>(i) < FPortArray.Items.size() ? FPortArray.Items[i].PortNum : -1;
}

void TPortComboBox::SetPortNumber(std::int32_t Value) {
    // Out-of-range values such as 0 or 300 are ignored and keep the selection.
    if (Value < kLowestPortNumber || Value > kHighestPortNumber) return;
    std::lock_guard<std::mutex> lock(FPortArray.Lock);
    std::vector<TPortProp> &items = FPortArray.Items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].PortNum == Value) {
            FPortArray.ItemIndex = static_cast<int>(i);
            return;
        }
    // With entries COM1 and COM3, SetPortNumber(5) appends COM5 as psUnknown and selects index 2;
    // the generation stays, so a running probe never tries it.
    items.push_back({static_cast<std::uint16_t>(Value), OLESTR("COM") + platform::Utf8ToWide(std::to_string(Value)),
                     psUnknown, {}, {}});
    FPortArray.ItemIndex = static_cast<int>(items.size() - 1);
}

WideString TPortComboBox::PortInterface() const {
    std::lock_guard<std::mutex> lock(FPortArray.Lock);
    const int i = FPortArray.ItemIndex;
    return i >= 0 && static_cast<std::size_t>(i) < FPortArray.Items.size() ? FPortArray.Items[i].PortInterface
                                                                             : WideString();
}

int TPortComboBox::ItemIndex() const {
    std::lock_guard<std::mutex> lock(FPortArray.Lock);
    return FPortArray.ItemIndex;
}

void TPortComboBox::SetItemIndex(int Index) {
    std::lock_guard<std::mutex> lock(FPortArray.Lock);
    FPortArray.ItemIndex = Index >= 0 && static_cast<std::size_t>(Index) < FPortArray.Items.size() ? Index : -1;
}

std::size_t TPortComboBox::Count() const {
    std::lock_guard<std::mutex> lock(FPortArray.Lock);
    return FPortArray.Items.size();
}

std::vector<TPortProp> TPortComboBox::Entries() const {
    std::lock_guard<std::mutex> lock(FPortArray.Lock);
    return FPortArray.Items;
}
