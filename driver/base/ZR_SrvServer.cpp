#include "driver/base/ZR_SrvServer.h"

CZR_SrvServer::CZR_SrvServer(CZR_DayLog* pLog, CZR_DayLog* pErrLog) : CZR_SrvThread(pLog, pErrLog)
{
    QueueInit(&m_clients);
}

CZR_SrvServer::~CZR_SrvServer()
{
    DeleteAllClients();
}

DWORD CZR_SrvServer::GetClientCount()
{
    const Locked lock(*this);
    return m_clients.dwCount;
}

CZR_SrvClient* CZR_SrvServer::GetClientAt(DWORD dwIndex)
{
    const Locked lock(*this);
    if (dwIndex >= GetClientCount()) {
        SetState(SRVTS_ERROR);
        return nullptr;
    }

    QueueNode* pNode = QueuePeek(&m_clients);
    for (; dwIndex != 0; --dwIndex)
        pNode = pNode->pPrev;
    return static_cast<SrvClientEntry*>(pNode)->pClient;
}

// The lock is not held across the pass, since deleting a client waits for its worker. A client that stays goes back
// in its old entry, so that keeping it cannot fail.
void CZR_SrvServer::PurgeFinished()
{
    for (DWORD n = GetClientCount(); n != 0; --n) {
        auto pEntry = PopEntry();
        if (!pEntry)
            continue;

        const SrvThreadState nState = pEntry->pClient->GetState();
        if (nState == SRVTS_STOPPED || nState == SRVTS_ERRORSTOPPED)
            delete pEntry->pClient;
        else
            PushEntry(std::move(pEntry));
    }
}

void CZR_SrvServer::AddClient(CZR_SrvClient* pClient)
{
    if (!pClient)
        return;

    if (auto pEntry = TryNew<SrvClientEntry>()) {
        pEntry->pClient = pClient;
        PushEntry(std::move(pEntry));
    } else {
        SetState(SRVTS_ERROR);
    }
}

CZR_SrvClient* CZR_SrvServer::PopClient()
{
    const auto pEntry = PopEntry();
    return pEntry ? pEntry->pClient : nullptr;
}

// Waiting for the clients' workers under the lock is safe: they take only their own.
void CZR_SrvServer::DeleteAllClients()
{
    const Locked lock(*this);
    for (DWORD n = GetClientCount(); n != 0; --n)
        delete PopClient();
}

void CZR_SrvServer::PushEntry(std::unique_ptr<SrvClientEntry> pEntry)
{
    const Locked lock(*this);
    QueuePush(&m_clients, pEntry.release());
}

std::unique_ptr<CZR_SrvServer::SrvClientEntry> CZR_SrvServer::PopEntry()
{
    const Locked lock(*this);
    return std::unique_ptr<SrvClientEntry>(static_cast<SrvClientEntry*>(QueuePop(&m_clients)));
}
