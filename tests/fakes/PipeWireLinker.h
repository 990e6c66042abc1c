#pragma once
// The session manager's one duty for the tests, done directly: each screen stream (media.role
// Screen) is linked to the node it names as its target, port to port, as soon as both ports
// exist. With no other policy at work, a stream is linked to its target or to nothing, and at
// once, which a real session manager on a busy test machine does not promise.

#include <pipewire/pipewire.h>
#include <QString>
#include <cstring>
#include <list>
#include <map>
#include <memory>

#include "PipeWireClient.h"

class PipeWireLinker {
 public:
  PipeWireLinker() = default;
  ~PipeWireLinker() { stop(); }
  PipeWireLinker(const PipeWireLinker&) = delete;
  PipeWireLinker& operator=(const PipeWireLinker&) = delete;

  // Connects to the default remote.
  bool start() {
    if (!m_client.connect("cast-linker")) return false;
    const PipeWireClient::Lock lock(m_client);
    m_registry = pw_core_get_registry(m_client.core(), PW_VERSION_REGISTRY, 0);
    m_registryEvents.version = PW_VERSION_REGISTRY_EVENTS;
    m_registryEvents.global = [](void* data, std::uint32_t id, std::uint32_t, const char* type,
                                 std::uint32_t, const spa_dict* props) {
      static_cast<PipeWireLinker*>(data)->onGlobal(id, type, props);
    };
    pw_registry_add_listener(m_registry, &m_registryListener, &m_registryEvents, this);
    return true;
  }

  void stop() {
    if (!m_client.connected()) return;
    {
      const PipeWireClient::Lock lock(m_client);
      m_screens.clear();
      for (pw_proxy* link : m_links) pw_proxy_destroy(link);
      m_links.clear();
      if (m_registry) {
        spa_hook_remove(&m_registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(m_registry));
        m_registry = nullptr;
      }
    }
    m_client.disconnect();
  }

 private:
  // A screen stream, bound to read its target from its properties.
  struct Screen {
    PipeWireLinker* owner = nullptr;
    std::uint32_t node = 0;
    pw_proxy* proxy = nullptr;
    spa_hook listener{};
    pw_node_events events{};
    std::uint32_t target = SPA_ID_INVALID;
    bool linked = false;
    ~Screen() {
      spa_hook_remove(&listener);
      pw_proxy_destroy(proxy);
    }
  };

  void onGlobal(std::uint32_t id, const char* type, const spa_dict* props) {
    if (std::strcmp(type, PW_TYPE_INTERFACE_Port) == 0) {
      const char* node = spa_dict_lookup(props, PW_KEY_NODE_ID);
      const char* direction = spa_dict_lookup(props, PW_KEY_PORT_DIRECTION);
      if (!node || !direction) return;
      (std::strcmp(direction, "out") == 0 ? m_outputs : m_inputs)[std::uint32_t(atoi(node))] = id;
      linkReady();
      return;
    }
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0) return;
    const char* role = spa_dict_lookup(props, PW_KEY_MEDIA_ROLE);
    if (!role || std::strcmp(role, "Screen") != 0) return;
    auto& screen = m_screens.emplace_back(std::make_unique<Screen>());
    screen->owner = this;
    screen->node = id;
    screen->proxy = static_cast<pw_proxy*>(
        pw_registry_bind(m_registry, id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
    screen->events.version = PW_VERSION_NODE_EVENTS;
    screen->events.info = [](void* data, const pw_node_info* info) {
      auto* self = static_cast<Screen*>(data);
      const char* target = info->props ? spa_dict_lookup(info->props, "node.target") : nullptr;
      if (target) self->target = std::uint32_t(atoi(target));
      self->owner->linkReady();
    };
    pw_proxy_add_object_listener(screen->proxy, &screen->listener, &screen->events, screen.get());
  }

  // Links each screen stream whose target and ports are known, once.
  void linkReady() {
    for (const std::unique_ptr<Screen>& screen : m_screens) {
      if (screen->linked || screen->target == SPA_ID_INVALID) continue;
      const auto output = m_outputs.find(screen->target);
      const auto input = m_inputs.find(screen->node);
      if (output == m_outputs.end() || input == m_inputs.end()) continue;
      screen->linked = true;
      pw_properties* props = pw_properties_new(nullptr, nullptr);
      pw_properties_setf(props, PW_KEY_LINK_OUTPUT_NODE, "%u", screen->target);
      pw_properties_setf(props, PW_KEY_LINK_OUTPUT_PORT, "%u", output->second);
      pw_properties_setf(props, PW_KEY_LINK_INPUT_NODE, "%u", screen->node);
      pw_properties_setf(props, PW_KEY_LINK_INPUT_PORT, "%u", input->second);
      m_links.push_back(static_cast<pw_proxy*>(
          pw_core_create_object(m_client.core(), "link-factory", PW_TYPE_INTERFACE_Link,
                                PW_VERSION_LINK, &props->dict, 0)));
      pw_properties_free(props);
    }
  }

  PipeWireClient m_client;
  pw_registry* m_registry = nullptr;
  spa_hook m_registryListener{};
  pw_registry_events m_registryEvents{};
  std::list<std::unique_ptr<Screen>> m_screens;
  std::map<std::uint32_t, std::uint32_t> m_outputs;  // node to its output port
  std::map<std::uint32_t, std::uint32_t> m_inputs;   // node to its input port
  std::list<pw_proxy*> m_links;
};
