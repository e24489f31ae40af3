#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Talks to a registered StatusNotifierItem as a tray host would.

    trayhost.py SERVICE tooltip        prints the tooltip's title and text
    trayhost.py SERVICE activate       a left click (Activate)
    trayhost.py SERVICE menu           prints the menu's items as "label|enabled",
                                       read with GetLayout, never AboutToShow
"""
import sys

import dbus

service, command = sys.argv[1], sys.argv[2]
bus = dbus.SessionBus()
item = bus.get_object(service, "/StatusNotifierItem")
props = dbus.Interface(item, dbus.PROPERTIES_IFACE)
if command == "tooltip":
    icon, pixmaps, title, text = props.Get("org.kde.StatusNotifierItem", "ToolTip")
    print(str(title))
    print(str(text))
elif command == "activate":
    dbus.Interface(item, "org.kde.StatusNotifierItem").Activate(0, 0)
elif command == "menu":
    path = props.Get("org.kde.StatusNotifierItem", "Menu")
    menu = dbus.Interface(bus.get_object(service, path), "com.canonical.dbusmenu")
    revision, layout = menu.GetLayout(0, -1, ["label", "enabled", "type"])

    def walk(node):
        ident, properties, children = node
        if properties.get("type", "") != "separator" and "label" in properties:
            print("%s|%d" % (str(properties["label"]).replace("_", ""), int(properties.get("enabled", True))))
        for child in children:
            walk(child)

    walk(layout)
