#!/usr/bin/python3
"""The browser of the server fault test, used as the program's NIGHTDIAL_BROWSER.

  server_kill_browser.py URL

While the file $NIGHTDIAL_SERVER_KILL_DIR/hold exists it plays the user's part
of a login at a Community Solid Server as the test browser does (password
login, WebID pick, consent), but before it follows the last redirect to the
app's loopback listener it makes the file "at-redirect" and waits for the file
"go": the test kills the server in between, so the program gets its
authorization code from a server that is gone. Without "hold" it hands the
URL to the test browser ($NIGHTDIAL_SERVER_KILL_REAL_BROWSER). Each call is
noted in NIGHTDIAL_TEST_BROWSER_LOG, as the test browser notes its own.
"""
import http.client
import json
import os
import sys
import time
import urllib.parse

control = os.environ["NIGHTDIAL_SERVER_KILL_DIR"]
url = sys.argv[1]
if not os.path.exists(os.path.join(control, "hold")):
    browser = os.environ["NIGHTDIAL_SERVER_KILL_REAL_BROWSER"]
    os.execv(browser, [browser, url])

with open(os.environ["NIGHTDIAL_TEST_BROWSER_LOG"], "a") as log:
    log.write(url + "\n")

server = urllib.parse.urlsplit(url)
cookies = {}


def send(method, target, body=None):
    parts = urllib.parse.urlsplit(target)
    if (parts.scheme, parts.netloc) != (server.scheme, server.netloc):
        # The app's listener: the server is to be gone before the code comes.
        open(os.path.join(control, "at-redirect"), "w").close()
        end = time.time() + 120
        while not os.path.exists(os.path.join(control, "go")):
            if time.time() > end:
                sys.exit("server_kill_browser: no go from the test")
            time.sleep(0.02)
    connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=30)
    headers = {"Accept": "application/json" if body is not None else "text/html,application/json"}
    if body is not None:
        headers["Content-Type"] = "application/json"
    if cookies and parts.netloc == server.netloc:
        headers["Cookie"] = "; ".join("%s=%s" % item for item in cookies.items())
    path = parts.path + ("?" + parts.query if parts.query else "")
    connection.request(method, path, body=None if body is None else json.dumps(body), headers=headers)
    response = connection.getresponse()
    text = response.read().decode("utf-8", "replace")
    for name, value in response.getheaders():
        if name.lower() == "set-cookie":
            pair = value.split(";", 1)[0]
            cookie, _, content = pair.partition("=")
            cookies[cookie.strip()] = content.strip()
    return response.status, response.getheader("Location"), text


def follow(target):
    for _ in range(10):
        status, location, text = send("GET", target)
        if not 300 <= status < 400:
            return status, text
        target = urllib.parse.urljoin(target, location)
    sys.exit("server_kill_browser: too many redirects")


def post(path, body):
    target = "%s://%s/%s" % (server.scheme, server.netloc, path)
    status, _, text = send("POST", target, body)
    if status != 200:
        sys.exit("server_kill_browser: POST %s answered %d: %s" % (target, status, text))
    return json.loads(text)["location"]


follow(url)
follow(post(".account/login/password/", {"email": os.environ["NIGHTDIAL_TEST_BROWSER_EMAIL"],
                                         "password": os.environ["NIGHTDIAL_TEST_BROWSER_PASSWORD"],
                                         "remember": True}))
follow(post(".account/oidc/pick-webid/", {"webId": os.environ["NIGHTDIAL_TEST_BROWSER_WEBID"], "remember": True}))
try:
    follow(post(".account/oidc/consent/", {"remember": True}))
except OSError as error:
    # The listener may close as the program gives up on the login.
    print("server_kill_browser: the app's listener: %s" % error, file=sys.stderr)
