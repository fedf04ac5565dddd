#include "driver/base/ZR_SrvServer.h"

#include "tests/rig/Probes.h"
#include "tests/rig/Wait.h"

#include <gtest/gtest.h>

namespace {

class SrvServer : public testing::Test {
protected:
    // Adds its name to the fixture's text when it is deleted.
    struct Client : CZR_SrvClient {
        Client(char letter, std::string& record) : CZR_SrvClient(0, 0, nullptr, nullptr), name(letter), log(record) {}
        ~Client() override { StopAndWait(), log += name; }
        using CZR_SrvClient::SetState;

        const char name;
        std::string& log;
    };

    Client* Add(char name)
    {
        auto* client = new Client(name, deleted);
        server->AddClient(client);
        return client;
    }

    std::string Listed()
    {
        std::string names;
        for (DWORD n = 0; n < server->GetClientCount(); ++n)
            names += static_cast<Client*>(server->GetClientAt(n))->name;
        return names;
    }

    std::string deleted;
    std::unique_ptr<CZR_SrvServer> server = std::make_unique<CZR_SrvServer>(nullptr, nullptr);
};

TEST_F(SrvServer, HandsBackAndDeletesItsClientsOldestFirst)
{
    EXPECT_EQ(server->PopClient(), nullptr);
    const std::unique_ptr<Client> oldest(Add('A'));
    server->AddClient(nullptr);
    Add('B')->Start();
    Add('C');
    EXPECT_EQ(Listed(), "ABC");
    EXPECT_EQ(server->PopClient(), oldest.get());
    EXPECT_EQ(server->GetState(), SRVTS_IDLE);

    server.reset();
    EXPECT_EQ(deleted, "BC");
}

TEST_F(SrvServer, PurgesTheFinishedAndLosesNoOtherEvenWithoutMemory)
{
    Add('A')->Start();
    Add('B')->Stop();
    Add('C');
    Add('D')->SetState(SRVTS_ERRORSTOPPED);
    Add('E')->Start();
    WithoutMemory([&] { server->PurgeFinished(); });
    EXPECT_EQ(deleted, "BD");
    EXPECT_EQ(Listed(), "ACE");
}

TEST_F(SrvServer, AClientThatCannotBeListedStaysTheCallers)
{
    Client client('A', deleted);
    WithoutMemory([&] { server->AddClient(&client); });
    EXPECT_EQ(Listed(), "");
    EXPECT_EQ(server->GetState(), SRVTS_ERROR);
}

TEST_F(SrvServer, ABadIndexEndsTheWorkerAndAnotherStillLetsItBeDeleted)
{
    Add('A');
    ASSERT_TRUE(server->Start());
    ASSERT_TRUE(WaitUntil([&] { return server->GetState() == SRVTS_RUNNING; }));
    EXPECT_FALSE(server->Pause());
    EXPECT_EQ(server->GetClientAt(1), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return server->GetState() == SRVTS_ERRORSTOPPED; }));

    EXPECT_EQ(server->GetClientAt(1), nullptr);
    EXPECT_EQ(server->GetState(), SRVTS_ERROR);
    server.reset();
    EXPECT_EQ(deleted, "A");
}

} // namespace
