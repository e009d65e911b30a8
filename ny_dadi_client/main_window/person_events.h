// The main window's events of a person-server request: the errors go where every client's go,
// the people read have their pictures fetched for the view the request fills, a person whose
// presence moved repaints the tree shown, and the people found are watched on the notification
// connection.
#pragma once

#include <QPointer>

#include "net/ps_client.h"

class TFM_main;
class TNY_contacts_item;
class TNY_ps_event;

// A person read (its state before the read) or, without a person, the end of the people read.
// Any thread: the repaint goes to the main thread.
void main_ps_after_read(const QPointer<TFM_main>& form, int prev_state, TNY_contacts_item* user,
                        TNY_ps_read_after_kind kind);
// Points a fresh event's handlers at the main window's.
void setup_main_ps_event(TNY_ps_event& event, const QPointer<TFM_main>& form);
