"""The page in headless Chromium, for web/test and web/bench: web/dist served
on a free port of 127.0.0.1, and Debian's chromium started through
chromedriver with a profile of its own."""

import functools
import http.server
import os
import shutil
import threading
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

DIST = Path(__file__).resolve().parent / "dist"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def startserver():
    """Serves web/dist until the server is shut down; its port is
    server.server_address[1]."""
    handler = functools.partial(QuietHandler, directory=str(DIST))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def startbrowser(downloads, profile, loadseconds, scriptseconds):
    """Headless Chromium saving downloads into one folder, with its profile in
    another, and a page load and a script bounded by the given seconds."""
    chromium = os.environ.get("CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    chromedriver = os.environ.get("CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not chromedriver:
        raise SystemExit("chromium and chromedriver must be on PATH (or set CHROMIUM, CHROMEDRIVER)")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=1100,1400", "--user-data-dir=" + str(profile)):
        options.add_argument(flag)
    # Chromium refuses to start as root with its sandbox on.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {
        "download.default_directory": str(downloads),
        "download.prompt_for_download": False,
        # Safe Browsing on, as in a user's browser: it judges each download.
        "safebrowsing.enabled": True,
    })
    driver = webdriver.Chrome(service=Service(chromedriver), options=options)
    driver.set_page_load_timeout(loadseconds)
    driver.set_script_timeout(scriptseconds)
    return driver
