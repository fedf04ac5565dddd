#include "driver/base/ZR_SrvClient.h"

#include "tests/rig/Probes.h"
#include "tests/rig/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

namespace {

struct Worker : CZR_SrvClient {
    Worker() : CZR_SrvClient(0, 0, nullptr, nullptr) {}
    ~Worker() override { StopAndWait(); }

    bool OnBeforeStart() override { return mayStart; }
    bool OnRun() override { return ++passes, pass(); }
    bool OnError() override { return ++errors; }
    bool CanPause() const override { return mayPause || CZR_SrvClient::CanPause(); }
    using CZR_SrvClient::SetState;

    [[nodiscard]] bool Reaches(SrvThreadState state) const
    {
        return WaitUntil([&] { return GetState() == state; });
    }

    [[nodiscard]] bool ThreadEnds() const
    {
        const UniqueHandle thread(OpenThread(SYNCHRONIZE, FALSE, GetThreadId()));
        return WaitUntil([&] { return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0; });
    }

    bool mayStart = true;
    bool mayPause = false;
    std::function<bool()> pass = [] { return true; };
    std::atomic<int> passes = 0;
    std::atomic<int> errors = 0;
};

TEST(Object, LastReleaseDeletesIt)
{
    struct Watched : CZR_Object {
        std::shared_ptr<int> token;
    };
    auto* object = new Watched;
    const std::weak_ptr<int> watch = object->token = std::make_shared<int>();
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(watch.expired());
}

TEST(SrvThread, RunsUntilStoppedAndRestartsWithoutLeakingAHandle)
{
    const HandleCount handles;
    {
        Worker worker;
        EXPECT_TRUE(worker.Stop());
        EXPECT_EQ(worker.GetState(), SRVTS_STOPPED);
        for (int run = 0; run < 3; ++run) {
            worker.StopAndWait();
            EXPECT_EQ(worker.GetState(), SRVTS_STOPPED);
            worker.passes = 0;
            ASSERT_TRUE(worker.Start());
            EXPECT_FALSE(worker.Start());
            ASSERT_TRUE(WaitUntil([&] { return worker.passes > 10; }));
            EXPECT_EQ(worker.GetState(), SRVTS_RUNNING);
            EXPECT_EQ(handles.Live(), 1);
        }
    }
    EXPECT_EQ(handles.Live(), 0);
}

TEST(SrvThread, AFailedPassEndsTheWorkerForGoodAndTheLoopOnlyYields)
{
    std::vector<DWORD> sleeps;
    const auto sleep = REDIRECT(Sleep, [&](auto, DWORD ms) { sleeps.push_back(ms); });
    {
        Worker worker;
        worker.pass = [&] { return worker.passes < 2; };
        ASSERT_TRUE(worker.Start());
        ASSERT_TRUE(worker.Reaches(SRVTS_ERRORSTOPPED));
        EXPECT_EQ(worker.passes, 2);
        EXPECT_EQ(worker.errors, 1);
        EXPECT_FALSE(worker.Start());
    }
    // Three yields in each of two passes, two in the one that finds the error, and no wait to delete the object.
    EXPECT_EQ(sleeps, std::vector<DWORD>(8, 0));
}

TEST(SrvThread, AFailedStartLeavesItIdleAndStartable)
{
    const HandleCount handles;
    Worker worker;
    const auto expectRefusal = [&] {
        EXPECT_FALSE(worker.Start());
        EXPECT_EQ(worker.GetState(), SRVTS_IDLE);
        EXPECT_EQ(worker.GetThreadId(), 0xFFFFFFFF);
        EXPECT_EQ(handles.Live(), 0);
    };

    worker.mayStart = false;
    expectRefusal();
    worker.mayStart = true;
    {
        const auto failure = REDIRECT(CreateThread, ANSWER(nullptr));
        expectRefusal();
    }
    {
        const auto failure = REDIRECT(ResumeThread, [](auto, HANDLE thread) {
            // Wine's own start-up code runs even in a suspended thread, and does not survive being killed.
            // Reading the context waits for its end.
            CONTEXT context = {};
            context.ContextFlags = CONTEXT_CONTROL;
            EXPECT_TRUE(GetThreadContext(thread, &context));
            return 0xFFFFFFFF;
        });
        expectRefusal();
    }
    EXPECT_EQ(worker.passes, 0);
    EXPECT_TRUE(worker.Start());
}

// The threads ask one after the other while the lock is taken: "w" is the worker, and the others are callers. The
// first is slow to wake: it is held at the critical section until each of the others has got in or has yielded again.
std::string OrderOfService(const std::string& line)
{
    struct Asker {
        std::atomic<bool> mayAsk, atSection, served;
        std::atomic<DWORD> thread;
        std::atomic<int> yields;
    };
    std::map<char, Asker> askers;
    for (const char name : line)
        askers[name];

    std::atomic<bool> awake = false;
    const auto enter = REDIRECT(EnterCriticalSection, [&](auto real, CRITICAL_SECTION* section) {
        for (auto& [name, asker] : askers) {
            if (asker.thread == GetCurrentThreadId() && !asker.atSection.exchange(true) && name == line[0]) {
                EXPECT_TRUE(WaitUntil([&] { return awake.load(); }));
            }
        }
        real(section);
    });
    const auto yield = REDIRECT(SwitchToThread, [&](auto real) {
        for (auto& [name, asker] : askers)
            asker.yields += asker.thread == GetCurrentThreadId();
        return real();
    });

    std::string order;
    Worker worker;
    const auto ask = [&](char name) {
        Asker& asker = askers.at(name);
        if (asker.mayAsk.exchange(false)) {
            asker.thread = GetCurrentThreadId();
            const Locked lock(worker);
            order += name;
            asker.served = true;
        }
        return true;
    };
    worker.pass = [&] { return ask('w'); };
    EXPECT_TRUE(worker.Start() && worker.Reaches(SRVTS_RUNNING));

    std::vector<std::jthread> callers;
    {
        const Locked lock(worker);
        for (const char name : line) {
            Asker& asker = askers.at(name);
            asker.mayAsk = true;
            if (name != 'w')
                callers.emplace_back(ask, name);
            EXPECT_TRUE(WaitUntil([&] { return asker.atSection || asker.yields != 0; }));
        }
        const Locked again(worker); // its holder does not stand in line
    }
    for (const char name : line.substr(1)) {
        Asker& asker = askers.at(name);
        asker.yields = 0;
        EXPECT_TRUE(WaitUntil([&] { return asker.served || asker.yields > 1; }));
    }
    awake = true;
    callers.clear();
    worker.StopAndWait();
    return order;
}

TEST(SrvThread, NeitherTheWorkerNorACallerOvertakesAThreadThatWaitsForTheLock)
{
    for (const char* line : {"Aw", "ABCw", "AwB", "wABCD"})
        EXPECT_EQ(OrderOfService(line), line);
}

TEST(SrvThread, AWorkerThatDiedCountsAsNone)
{
    enum Place { kOutside, kWaitingForLock, kHoldingLock };
    for (const Place place : {kOutside, kWaitingForLock, kHoldingLock}) {
        SCOPED_TRACE(place);
        std::atomic<DWORD> doomed = 0;
        const auto enter = REDIRECT(EnterCriticalSection, [&](auto real, CRITICAL_SECTION* section) {
            if (DWORD self = GetCurrentThreadId(); doomed.compare_exchange_strong(self, 0))
                ExitThread(0);
            real(section);
        });
        Worker worker;
        worker.pass = [&]() -> bool {
            if (place == kWaitingForLock)
                doomed = GetCurrentThreadId();
            if (place != kOutside)
                worker.Lock();
            ExitThread(0);
        };
        ASSERT_TRUE(worker.Start());
        ASSERT_TRUE(worker.ThreadEnds());
        EXPECT_EQ(worker.GetState(), SRVTS_RUNNING);
        worker.StopAndWait();
        EXPECT_EQ(worker.GetState(), SRVTS_STOPPED);

        worker.pass = [] { return true; };
        ASSERT_TRUE(worker.Start());
        EXPECT_TRUE(worker.Reaches(SRVTS_RUNNING)); // which takes the lock
    }
}

TEST(SrvThread, AnErrorAfterTheWorkerHasEndedSettles)
{
    Worker worker;
    ASSERT_TRUE(worker.Start());
    worker.StopAndWait();
    worker.SetState(SRVTS_ERROR);
    worker.StopAndWait();
    EXPECT_EQ(worker.GetState(), SRVTS_STOPPED);
}

TEST(SrvThread, PausesAndResumesOnlyWhereTheClassAndTheStateAllow)
{
    const struct {
        bool mayPause;
        bool (CZR_SrvThread::*request)();
        SrvThreadState from;
        bool answer;
        SrvThreadState to;
    } cases[] = {
        {false, &Worker::Pause, SRVTS_RUNNING, false, SRVTS_RUNNING},
        {false, &Worker::Resume, SRVTS_RUNNING, false, SRVTS_RUNNING},
        {true, &Worker::Pause, SRVTS_RUNNING, true, SRVTS_PAUSING},
        {true, &Worker::Pause, SRVTS_PAUSED, true, SRVTS_PAUSED},
        {true, &Worker::Pause, SRVTS_IDLE, false, SRVTS_IDLE},
        {true, &Worker::Resume, SRVTS_PAUSED, true, SRVTS_RESUMING},
        {true, &Worker::Resume, SRVTS_RUNNING, true, SRVTS_RUNNING},
        {true, &Worker::Resume, SRVTS_STOPPED, false, SRVTS_STOPPED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Worker worker;
        worker.mayPause = c.mayPause;
        worker.SetState(c.from);
        EXPECT_EQ((worker.*c.request)(), c.answer);
        EXPECT_EQ(worker.GetState(), c.to);
    }
}

} // namespace
