/* Drops files on an X11 window the way a file manager does, through the
 * XDND protocol: XdndEnter offering "text/uri-list", XdndPosition over the
 * window's centre, XdndDrop once the window accepts, then the file list
 * handed over through the XdndSelection selection when the window asks for
 * it. Tests use it where no file manager runs (Xvfb).
 *
 * Usage: x11-drop <window id> <path>...
 *        x11-drop <window id> --text <text>
 * The second form offers "text/plain;charset=utf-8" instead, the way a
 * browser drops a link.
 * Exit code 0 once the window reported the drop finished, 1 when it refused
 * the drop, did not answer within 10 seconds or the display failed, 2 for a
 * wrong command line. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static const long our_version = 5;

/* The paths as a "text/uri-list": one file URI per line, CR LF ended, every
 * byte outside the unreserved set and "/" percent-encoded. */
static char* uri_list(int count, char** paths) {
    size_t size = 1;
    for (int i = 0; i < count; ++i) size += strlen("file://") + 3 * strlen(paths[i]) + 2;
    char* list = malloc(size);
    if (list == NULL) return NULL;
    char* out = list;
    for (int i = 0; i < count; ++i) {
        out += sprintf(out, "file://");
        for (const unsigned char* p = (const unsigned char*)paths[i]; *p != '\0'; ++p) {
            const int plain = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
                              *p == '/' || *p == '-' || *p == '_' || *p == '.' || *p == '~';
            out += plain ? sprintf(out, "%c", *p) : sprintf(out, "%%%02X", *p);
        }
        out += sprintf(out, "\r\n");
    }
    *out = '\0';
    return list;
}

static void send_message(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

/* The next event, or 0 when none came before `deadline`. */
static int next_event(Display* display, time_t deadline, XEvent* event) {
    for (;;) {
        if (XPending(display) > 0) {
            XNextEvent(display, event);
            return 1;
        }
        const time_t now = time(NULL);
        if (now >= deadline) return 0;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        struct timeval wait = {1, 0};
        select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &wait);
    }
}

int main(int argc, char** argv) {
    const int as_text = argc >= 3 && strcmp(argv[2], "--text") == 0;
    if (argc < 3 || (as_text && argc != 4)) {
        fprintf(stderr, "usage: x11-drop <window id> <path>... | --text <text>\n");
        return 2;
    }
    char* end = NULL;
    const Window target = (Window)strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || target == 0) {
        fprintf(stderr, "x11-drop: not a window id: %s\n", argv[1]);
        return 2;
    }
    char* list = as_text ? strdup(argv[3]) : uri_list(argc - 2, argv + 2);
    if (list == NULL) return 1;

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "x11-drop: cannot open display\n");
        return 1;
    }
    const Atom aware = XInternAtom(display, "XdndAware", False);
    const Atom enter = XInternAtom(display, "XdndEnter", False);
    const Atom position = XInternAtom(display, "XdndPosition", False);
    const Atom status = XInternAtom(display, "XdndStatus", False);
    const Atom drop = XInternAtom(display, "XdndDrop", False);
    const Atom leave = XInternAtom(display, "XdndLeave", False);
    const Atom finished = XInternAtom(display, "XdndFinished", False);
    const Atom selection = XInternAtom(display, "XdndSelection", False);
    const Atom copy = XInternAtom(display, "XdndActionCopy", False);
    const Atom offered_type = XInternAtom(display, as_text ? "text/plain;charset=utf-8" : "text/uri-list", False);

    /* The window must say it takes drops, and which protocol version. */
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* value = NULL;
    if (XGetWindowProperty(display, target, aware, 0, 1, False, AnyPropertyType, &actual_type, &actual_format, &items,
                           &remaining, &value) != Success ||
        items == 0 || value == NULL) {
        fprintf(stderr, "x11-drop: window 0x%lx does not take drops (no XdndAware)\n", (unsigned long)target);
        return 1;
    }
    long version = *(long*)value;
    XFree(value);
    if (version > our_version) version = our_version;

    Window root = DefaultRootWindow(display);
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, source, CurrentTime);
    if (XGetSelectionOwner(display, selection) != source) {
        fprintf(stderr, "x11-drop: cannot own the drop selection\n");
        return 1;
    }

    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, target, &attributes)) {
        fprintf(stderr, "x11-drop: cannot read the window's size\n");
        return 1;
    }
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(display, target, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);

    send_message(display, target, enter, (long)source, version << 24, (long)offered_type, None, None);
    send_message(display, target, position, (long)source, 0, ((long)x << 16) | (y & 0xFFFF), CurrentTime, (long)copy);

    const time_t deadline = time(NULL) + 10;
    int dropped = 0;
    XEvent event;
    while (next_event(display, deadline, &event)) {
        if (event.type == ClientMessage && event.xclient.message_type == status) {
            if (dropped) continue;
            if ((event.xclient.data.l[1] & 1) == 0) {
                send_message(display, target, leave, (long)source, 0, 0, 0, 0);
                fprintf(stderr, "x11-drop: the window refused the drop\n");
                return 1;
            }
            send_message(display, target, drop, (long)source, 0, CurrentTime, 0, 0);
            dropped = 1;
        } else if (event.type == SelectionRequest) {
            /* The window asks for the dropped data: the list, if it asks
             * for the type offered; anything else is refused. */
            const XSelectionRequestEvent* request = &event.xselectionrequest;
            XEvent reply;
            memset(&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request->requestor;
            reply.xselection.selection = request->selection;
            reply.xselection.target = request->target;
            reply.xselection.time = request->time;
            reply.xselection.property = None;
            if (request->target == offered_type && request->property != None) {
                XChangeProperty(display, request->requestor, request->property, offered_type, 8, PropModeReplace,
                                (const unsigned char*)list, (int)strlen(list));
                reply.xselection.property = request->property;
            }
            XSendEvent(display, request->requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
            XCloseDisplay(display);
            free(list);
            return 0;
        }
    }
    fprintf(stderr, "x11-drop: no answer from window 0x%lx (%s)\n", (unsigned long)target,
            dropped ? "drop sent" : "no status");
    return 1;
}
