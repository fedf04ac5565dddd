#include "driver/base/ZR_Queue.h"

namespace {

// The ring has one gap for both ends, between the oldest node and the newest.
void LinkBetweenEnds(NodeQueue* pQueue, QueueNode* pNode)
{
    if (pQueue->pHead)
        QueueLinkBefore(pQueue->pHead, pNode);
    else
        pQueue->pHead = pQueue->pTail = pNode->pNext = pNode->pPrev = pNode;
}

} // namespace

NodeQueue* QueueInit(NodeQueue* pQueue)
{
    *pQueue = {};
    return pQueue;
}

QueueNode* QueuePeek(const NodeQueue* pQueue)
{
    return pQueue->pTail;
}

QueueNode* QueuePop(NodeQueue* pQueue)
{
    return QueueRemove(pQueue, QueuePeek(pQueue));
}

QueueNode* QueuePush(NodeQueue* pQueue, QueueNode* pNode)
{
    return QueueInsert(pQueue, pNode, nullptr);
}

QueueNode* QueueInsert(NodeQueue* pQueue, QueueNode* pPos, QueueNode* pNode)
{
    ++pQueue->dwCount;
    if (!pNode) {
        LinkBetweenEnds(pQueue, pPos);
        return pQueue->pHead = pPos;
    }
    if (!pPos) {
        LinkBetweenEnds(pQueue, pNode);
        return pQueue->pTail = pNode;
    }
    QueueLinkBefore(pPos, pNode);
    return pNode;
}

QueueNode* QueueLinkBefore(QueueNode* pAt, QueueNode* pNode)
{
    pNode->pNext = pAt;
    pNode->pPrev = pAt->pPrev;
    pAt->pPrev->pNext = pNode;
    pAt->pPrev = pNode;
    return pAt;
}

QueueNode* QueueRemove(NodeQueue* pQueue, QueueNode* pNode)
{
    if (pQueue->dwCount == 0)
        return nullptr;

    if (--pQueue->dwCount == 0) {
        pQueue->pHead = pQueue->pTail = nullptr;
        return pNode;
    }
    if (pNode == pQueue->pTail)
        pQueue->pTail = pNode->pPrev;
    if (pNode == pQueue->pHead)
        pQueue->pHead = pNode->pNext;
    pNode->pPrev->pNext = pNode->pNext;
    pNode->pNext->pPrev = pNode->pPrev;
    return pNode;
}
