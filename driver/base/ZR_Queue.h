// An intrusive first-in-first-out queue, kept as a ring. It allocates nothing and has no lock: the owner
// allocates and frees the nodes, and holds its own lock around every call.
#pragma once

#include <windows.h>

struct QueueNode {
    QueueNode* pNext; // one step older; from the oldest node, the newest
    QueueNode* pPrev; // one step newer; from the newest node, the oldest
};

struct NodeQueue {
    QueueNode* pHead; // the newest node
    QueueNode* pTail; // the oldest node
    DWORD dwCount;
};

NodeQueue* QueueInit(NodeQueue* pQueue);

// The oldest node, or null. QueuePeek leaves it in the queue.
QueueNode* QueuePeek(const NodeQueue* pQueue);
QueueNode* QueuePop(NodeQueue* pQueue);

// Adds a node as the newest.
QueueNode* QueuePush(NodeQueue* pQueue, QueueNode* pNode);

// Adds a node and answers it. With both given, pNode goes on the newer side of pPos, which must not be the
// newest. Given alone, pPos is added as the newest and pNode as the oldest.
QueueNode* QueueInsert(NodeQueue* pQueue, QueueNode* pPos, QueueNode* pNode);

// Links pNode into the ring on the newer side of pAt, and answers pAt. The queue's ends and count are the caller's job.
QueueNode* QueueLinkBefore(QueueNode* pAt, QueueNode* pNode);

// Takes a node out and answers it, or null when the queue is empty.
QueueNode* QueueRemove(NodeQueue* pQueue, QueueNode* pNode);
