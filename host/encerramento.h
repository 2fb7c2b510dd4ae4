#pragma once
// How the process ends: the main thread waits here (or in the GTK loop) until the
// window closes or a restart is asked for from any thread.
#include <functional>

namespace vencora {

// Called on the main thread's loop to end it (set by the GTK host; empty without GTK).
void definir_encerrador(std::function<void()> encerrar_loop);

void pedir_encerramento();
void pedir_reinicio();
bool reinicio_pedido();

// Blocks until pedir_encerramento or pedir_reinicio (used without a GTK loop).
void esperar_encerramento();

// Replaces this process with a fresh start of the same program and command line.
[[noreturn]] void reiniciar_processo(char** argv);

}  // namespace vencora
