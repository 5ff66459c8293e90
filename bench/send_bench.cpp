// What a press costs on the wire: our send path against a raw send() of the
// same 32 bytes on the same kind of socket, and the encoding alone.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <oscpack/osc/OscOutboundPacketStream.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Datagrams.h"
#include "LoopbackReceiver.h"
#include "ofxOscPacket.h"
#include "ofxOscSender.h"

namespace {

// The receiver's queue is deep enough for a batch of sends, and emptied
// between batches with the clock stopped: nothing is dropped, and no thread
// wakes up per datagram, so every send takes the same road.
constexpr int receiveQueue = 64 * 1024 * 1024;
constexpr int batch = 128;

// Runs send() once per iteration, draining the receiver between batches.
template <typename Send>
void measureSends(benchmark::State& state, const LoopbackReceiver& receiver, Send&& send) {
    int inBatch = 0;
    for (auto _ : state) {
        send();
        if (++inBatch == batch) {
            state.PauseTiming();
            receiver.drain();
            inBatch = 0;
            state.ResumeTiming();
        }
    }
    receiver.drain();
}

void RawSendFloor(benchmark::State& state) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const LoopbackReceiver receiver(0, receiveQueue);
    address.sin_port = htons(receiver.port());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        state.SkipWithError("connect failed");
    }
    const std::string& datagram = datagrams::start();
    measureSends(state, receiver,
                 [&] { benchmark::DoNotOptimize(::send(fd, datagram.data(), datagram.size(), 0)); });
    ::close(fd);
}

void SenderSendMessage(benchmark::State& state) {
    const LoopbackReceiver receiver(0, receiveQueue);
    ofxOscSender sender;
    sender.setup("127.0.0.1", receiver.port());
    const ofxOscMessage start("/START");
    measureSends(state, receiver, [&] { sender.sendMessage(start, true); });
}

void EncodeOnly(benchmark::State& state) {
    const ofxOscMessage start("/START");
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop idiom
        char buffer[RecentPackets::packetCapacity];
        osc::OutboundPacketStream packet(buffer, sizeof buffer);
        ofxOscPacket::encode(packet, start, true);
        benchmark::DoNotOptimize(packet.Data());
        benchmark::ClobberMemory();
    }
}

// The ratio itself, measured so that the machine's drift cannot favour
// either: each iteration makes one raw send and one sendMessage, in turn,
// each timed on its own; the medians of the per-call times are compared.
void PairedSendRatio(benchmark::State& state) {
    const LoopbackReceiver receiver(0, receiveQueue);
    ofxOscSender sender;
    sender.setup("127.0.0.1", receiver.port());
    const ofxOscMessage start("/START");
    // The raw sends go through the sender's own socket: the two differ only
    // in the code that runs before the send() call.
    const int fd = static_cast<int>(sender.getSocket()->nativeHandle());

    const std::string& datagram = datagrams::start();
    std::vector<double> raw;
    std::vector<double> ours;
    raw.reserve(1 << 20);
    ours.reserve(1 << 20);
    using Clock = std::chrono::steady_clock;
    auto nanoseconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::nano>(to - from).count();
    };
    measureSends(state, receiver, [&] {
        const Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(::send(fd, datagram.data(), datagram.size(), 0));
        const Clock::time_point t1 = Clock::now();
        sender.sendMessage(start, true);
        const Clock::time_point t2 = Clock::now();
        if (raw.size() < raw.capacity()) {
            raw.push_back(nanoseconds(t0, t1));
            ours.push_back(nanoseconds(t1, t2));
        }
    });
    auto median = [](std::vector<double>& samples) {
        const auto middle = static_cast<std::ptrdiff_t>(samples.size() / 2);
        std::nth_element(samples.begin(), samples.begin() + middle, samples.end());
        return samples[samples.size() / 2];
    };
    const double rawMedian = median(raw);
    const double oursMedian = median(ours);
    state.counters["raw_ns"] = rawMedian;
    state.counters["sendMessage_ns"] = oursMedian;
    state.counters["ratio"] = oursMedian / rawMedian;
}

constexpr int repetitions = 15;
BENCHMARK(RawSendFloor)->Repetitions(repetitions)->MinTime(0.2);
BENCHMARK(SenderSendMessage)->Repetitions(repetitions)->MinTime(0.2);
BENCHMARK(EncodeOnly)->Repetitions(repetitions)->MinTime(0.2);
BENCHMARK(PairedSendRatio)->Repetitions(repetitions)->MinTime(0.4);

// Prints as usual and keeps the medians over the repetitions.
class MedianKeeper : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const std::string& name = run.run_name.function_name;
                medians[name] = run.GetAdjustedRealTime();
                for (const auto& counter : run.counters) {
                    medians[name + "." + counter.first] = counter.second.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of the four run interleaved, so a drift of the machine
    // weighs on all of them alike.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    MedianKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, double>& m = reporter.medians;
    if (m.count("PairedSendRatio.ratio") != 0) {
        std::printf(
            "\nseparate runs (median of repetitions): raw send() %.0f ns, sendMessage %.0f ns, "
            "encoding alone %.1f ns\n",
            m["RawSendFloor"], m["SenderSendMessage"], m["EncodeOnly"]);
        std::printf("interleaved per-call medians: raw send() %.0f ns, sendMessage %.0f ns\n",
                    m["PairedSendRatio.raw_ns"], m["PairedSendRatio.sendMessage_ns"]);
        std::printf("send path / floor = %.3f (target <= 1.05)\n", m["PairedSendRatio.ratio"]);
    }
    benchmark::Shutdown();
    return 0;
}
