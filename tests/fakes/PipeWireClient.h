#pragma once
// A connection of the test's own to the default PipeWire remote, on a thread loop of its own;
// what it makes on the connection is made and destroyed under its lock.

#include <pipewire/pipewire.h>

class PipeWireClient {
 public:
  // The loop's lock, for a scope.
  class Lock {
   public:
    explicit Lock(const PipeWireClient& client) : m_loop(client.m_loop) {
      pw_thread_loop_lock(m_loop);
    }
    ~Lock() { pw_thread_loop_unlock(m_loop); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pw_thread_loop* m_loop;
  };

  PipeWireClient() { pw_init(nullptr, nullptr); }
  ~PipeWireClient() {
    disconnect();
    pw_deinit();
  }
  PipeWireClient(const PipeWireClient&) = delete;
  PipeWireClient& operator=(const PipeWireClient&) = delete;

  bool connect(const char* name) {
    m_loop = pw_thread_loop_new(name, nullptr);
    // Locking no memory of its own, so that what a test sees locked is the program's.
    m_context = pw_context_new(pw_thread_loop_get_loop(m_loop),
                               pw_properties_new("mem.allow-mlock", "false", nullptr), 0);
    if (!m_context || pw_thread_loop_start(m_loop) < 0) return false;
    const Lock lock(*this);
    m_core = pw_context_connect(m_context, nullptr, 0);
    return m_core != nullptr;
  }

  // After what was made on the connection is destroyed.
  void disconnect() {
    if (!m_loop) return;
    {
      const Lock lock(*this);
      if (m_core) pw_core_disconnect(m_core);
      m_core = nullptr;
    }
    pw_thread_loop_stop(m_loop);
    if (m_context) pw_context_destroy(m_context);
    m_context = nullptr;
    pw_thread_loop_destroy(m_loop);
    m_loop = nullptr;
  }

  [[nodiscard]] bool connected() const { return m_core != nullptr; }
  [[nodiscard]] pw_core* core() const { return m_core; }

 private:
  pw_thread_loop* m_loop = nullptr;
  pw_context* m_context = nullptr;
  pw_core* m_core = nullptr;
};
