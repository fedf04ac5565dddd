#include "driver/base/ZR_Queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Queue : public testing::Test {
protected:
    Queue() { QueueInit(&queue); }

    QueueNode* Node(char name) { return &m_nodes[name - 'A']; }

    void Push(const std::string& names)
    {
        for (const char name : names)
            EXPECT_EQ(QueuePush(&queue, Node(name)), Node(name));
    }

    // The names from the oldest to the newest, having checked that the ring is whole in both directions.
    std::string Order()
    {
        std::string names;
        QueueNode* node = queue.pTail;
        for (DWORD n = 0; n < queue.dwCount; ++n, node = node->pPrev) {
            names += static_cast<char>('A' + (node - m_nodes));
            EXPECT_EQ(node->pPrev->pNext, node);
        }
        EXPECT_EQ(node, queue.pTail);
        EXPECT_EQ(queue.pHead, names.empty() ? nullptr : Node(names.back()));
        return names;
    }

    NodeQueue queue;

private:
    QueueNode m_nodes[5] = {};
};

TEST_F(Queue, HandsNodesBackOldestFirst)
{
    Push("ABC");
    EXPECT_EQ(QueuePeek(&queue), Node('A'));
    EXPECT_EQ(Order(), "ABC");
    for (const char name : {'A', 'B', 'C'})
        EXPECT_EQ(QueuePop(&queue), Node(name));

    EXPECT_EQ(QueuePeek(&queue), nullptr);
    EXPECT_EQ(QueuePop(&queue), nullptr);
    EXPECT_EQ(QueueRemove(&queue, Node('A')), nullptr);
    EXPECT_EQ(Order(), "");
}

TEST_F(Queue, RemovesFromAnyPlace)
{
    Push("ABCDE");
    for (const auto& [name, rest] : {std::pair{'C', "ABDE"}, {'E', "ABD"}, {'A', "BD"}, {'D', "B"}, {'B', ""}}) {
        EXPECT_EQ(QueueRemove(&queue, Node(name)), Node(name));
        EXPECT_EQ(Order(), rest);
    }
}

TEST_F(Queue, InsertsAsTheOldestOrBesideANode)
{
    EXPECT_EQ(QueueInsert(&queue, nullptr, Node('A')), Node('A'));
    EXPECT_EQ(Order(), "A");
    QueueInsert(&queue, nullptr, Node('B'));
    EXPECT_EQ(Order(), "BA");
    EXPECT_EQ(QueueInsert(&queue, Node('B'), Node('C')), Node('C'));
    EXPECT_EQ(Order(), "BCA");
}

} // namespace
