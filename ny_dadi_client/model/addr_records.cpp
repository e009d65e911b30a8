// The address book's entry record reset.
#include "model/addr_records.h"

void init_addr_record(TNY_addr_record& record) {
    record = TNY_addr_record();
}
