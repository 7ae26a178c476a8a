#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace duet {

// A bounded hand-over between one producer thread and one consumer thread. Closing wakes
// both sides: the producer's pushes fail, the consumer drains what is left.
template <typename T> class BlockingQueue {
public:
    explicit BlockingQueue(size_t capacity) : capacity_(capacity) {}

    // False when the queue was closed (the item is dropped).
    bool push(T item) {
        std::unique_lock lock(mutex_);
        spaceFreed_.wait(lock, [&] { return closed_ || items_.size() < capacity_; });
        if (closed_) return false;
        items_.push_back(std::move(item));
        itemAdded_.notify_one();
        return true;
    }

    // The front item without taking it; nothing once closed and empty.
    const T* peek() {
        std::unique_lock lock(mutex_);
        itemAdded_.wait(lock, [&] { return closed_ || !items_.empty(); });
        return items_.empty() ? nullptr : &items_.front();
    }

    std::optional<T> pop() {
        std::unique_lock lock(mutex_);
        itemAdded_.wait(lock, [&] { return closed_ || !items_.empty(); });
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        spaceFreed_.notify_one();
        return item;
    }

    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        itemAdded_.notify_all();
        spaceFreed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable itemAdded_, spaceFreed_;
    std::deque<T> items_;
    size_t capacity_;
    bool closed_ = false;
};

} // namespace duet
