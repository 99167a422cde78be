"""Serves a built page folder on 127.0.0.1 and opens it in headless Chromium through chromedriver."""
import base64
import functools
import http.server
import json
import os
import shutil
import socketserver
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

VIEW_WIDTH, VIEW_HEIGHT = 640, 480
CONTROLS_HEIGHT = 24  # the line of controls under the game

# Written into the page's file system once its runtime stands and its data is in, before the program
# starts: the page's Module, when its script sets it, gets the writing as its onRuntimeInitialized.
PUT_FILES = """(function(files) {
  var module;
  Object.defineProperty(window, 'Module', {configurable: true, get: function() { return module; }, set: function(m) {
    if (m === module) return;
    module = m;
    m.onRuntimeInitialized = function() {
      Object.keys(files).forEach(function(path) {
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')) || '/');
        FS.writeFile(path, Uint8Array.from(atob(files[path]), function(c) { return c.charCodeAt(0); }));
      });
    };
  }});
})(%s);"""


# The page seen as a tab nobody looks at, from its first script on.
HIDDEN = """Object.defineProperty(document, 'hidden', {configurable: true, get: function() { return true; }});
Object.defineProperty(document, 'visibilityState', {configurable: true, get: function() { return 'hidden'; }});"""


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class IsolatedHandler(QuietHandler):
    """Makes the page cross-origin isolated, where the browser's clock is the finest it gives."""

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        super().end_headers()


class Page:
    """The page at its natural size: a 640 x 480 canvas shown at one picture pixel per CSS pixel."""

    def __init__(self, folder, page, query='', files=None, isolated=False, hidden=False):
        """files: path in the page's file system -> bytes, written there before the program starts;
        isolated: the page is served cross-origin isolated; hidden: the page reads as hidden."""
        handler = functools.partial(IsolatedHandler if isolated else QuietHandler, directory=folder)
        self.server = socketserver.TCPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.profile = tempfile.mkdtemp(prefix='quorvane-chromium-')
        options = Options()
        options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
        for argument in ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                         '--no-first-run', '--disable-background-networking', '--disable-component-update',
                         '--disable-sync',
                         '--user-data-dir=' + self.profile]:
            options.add_argument(argument)
        if os.getuid() == 0:
            options.add_argument('--no-sandbox')
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        self.driver = webdriver.Chrome(service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'),
                                       options=options)
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': VIEW_WIDTH, 'height': VIEW_HEIGHT + CONTROLS_HEIGHT, 'deviceScaleFactor': 1, 'mobile': False})
        if files:
            encoded = {path: base64.b64encode(data).decode('ascii') for path, data in files.items()}
            self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                        {'source': PUT_FILES % json.dumps(encoded)})
        if hidden:
            self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': HIDDEN})
        self.driver.get('http://127.0.0.1:%d/%s%s' % (self.server.server_address[1], page, query))

    def script(self, code):
        return self.driver.execute_script(code)

    def status(self):
        return self.script("return document.getElementById('status').textContent")

    def read_file(self, path):
        """A file of the page's file system, as bytes."""
        values = self.script("return Array.from(FS.readFile(arguments[0]))".replace('arguments[0]', repr(path)))
        return bytes(values)

    def console(self):
        return [entry['message'] for entry in self.driver.get_log('browser')]

    def close(self):
        self.driver.quit()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.profile, ignore_errors=True)
